import { PieceText } from "./pieceText";

/**
 * The rows a text or code preview shows: the file's lines without their line ends (a line ends at
 * "\r\n", "\n" or a lone "\r", as old Mac files end theirs), and lines
 * longer than `maxRowChars` cut into pieces of that length, so that no row costs the page an
 * unbounded layout. Offsets are kept in typed arrays: a 50 MB log has about a million rows.
 */
export interface TextRows {
  readonly count: number;
  /** Offset of each row's first character in the text. */
  readonly starts: Uint32Array;
  /** Offset just past each row's last character (before its "\r\n", "\n" or lone "\r"). */
  readonly ends: Uint32Array;
}

/** Longest row drawn as one piece of text. */
export const MAX_ROW_CHARS = 4096;

const LINE_FEED = 10;

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/**
 * Indexes a text's rows as its pieces come, so that the index is ready when the last piece is.
 * The text stays in its pieces: a row may begin in one piece and end in a later one.
 */
export class RowIndexer {
  /** The text of the pieces appended so far. */
  readonly text = new PieceText();
  private starts: Uint32Array = new Uint32Array(1024);
  private ends: Uint32Array = new Uint32Array(1024);
  private count = 0;
  private lineStart = 0;
  /** Whether the text so far ends in a carriage return, which a line feed may yet join. */
  private afterCarriageReturn = false;
  private finished = false;

  constructor(private readonly maxRowChars = MAX_ROW_CHARS) {}

  /** Appends `piece` to the text and indexes the lines that end in it. */
  append(piece: string): void {
    if (piece.length === 0) return;
    const base = this.text.length;
    this.text.append(piece);
    let from = 0;
    if (this.afterCarriageReturn) {
      // The last piece ended in a line's carriage return: a line feed here belongs to that end.
      this.afterCarriageReturn = false;
      if (piece.charCodeAt(0) === LINE_FEED) {
        this.lineStart = base + 1;
        from = 1;
      }
    }
    let feed = piece.indexOf("\n", from);
    let carriageReturn = piece.indexOf("\r", from);
    while (feed !== -1 || carriageReturn !== -1) {
      if (feed === -1 || (carriageReturn !== -1 && carriageReturn < feed)) {
        this.addLine(this.lineStart, base + carriageReturn);
        let next = carriageReturn + 1;
        if (next === piece.length) this.afterCarriageReturn = true;
        else if (piece.charCodeAt(next) === LINE_FEED) feed = piece.indexOf("\n", ++next);
        this.lineStart = base + next;
        carriageReturn = piece.indexOf("\r", next);
      } else {
        this.addLine(this.lineStart, base + feed);
        this.lineStart = base + feed + 1;
        feed = piece.indexOf("\n", feed + 1);
      }
    }
  }

  /** Indexes the last line, after the last line end, and gives the whole index. */
  finish(): TextRows {
    if (!this.finished) this.addLine(this.lineStart, this.text.length);
    this.finished = true;
    return this.rows();
  }

  private rows(): TextRows {
    return {
      count: this.count,
      starts: this.starts.subarray(0, this.count),
      ends: this.ends.subarray(0, this.count),
    };
  }

  private addLine(start: number, end: number): void {
    let from = start;
    while (end - from > this.maxRowChars) {
      let cut = from + this.maxRowChars;
      // Never split a character that takes two code units.
      if (isLowSurrogate(this.text.charCodeAt(cut))) cut--;
      this.push(from, cut);
      from = cut;
    }
    this.push(from, end);
  }

  private push(start: number, end: number): void {
    if (this.count === this.starts.length) {
      this.starts = grow(this.starts);
      this.ends = grow(this.ends);
    }
    this.starts[this.count] = start;
    this.ends[this.count] = end;
    this.count++;
  }
}

function grow(array: Uint32Array): Uint32Array {
  const bigger = new Uint32Array(array.length * 2);
  bigger.set(array);
  return bigger;
}

/** The index of a text already whole (its rows' offsets are those of `text`). */
export function indexRows(text: PieceText, maxRowChars = MAX_ROW_CHARS): TextRows {
  const indexer = new RowIndexer(maxRowChars);
  for (let piece = 0; piece < text.pieceCount; piece++) indexer.append(text.piece(piece));
  return indexer.finish();
}

export function rowText(text: PieceText, rows: TextRows, row: number): string {
  return text.slice(rows.starts[row], rows.ends[row]);
}

/** First row of each block drawn together: a block ends after `maxRows` rows or before it passes `maxChars` characters. */
export function blockStarts(rows: TextRows, maxRows: number, maxChars: number): Uint32Array {
  const starts: number[] = [];
  let rowsInBlock = 0;
  let charsInBlock = 0;
  for (let row = 0; row < rows.count; row++) {
    const length = rows.ends[row] - rows.starts[row];
    if (rowsInBlock === 0 || rowsInBlock >= maxRows || charsInBlock + length > maxChars) {
      starts.push(row);
      rowsInBlock = 0;
      charsInBlock = 0;
    }
    rowsInBlock++;
    charsInBlock += length;
  }
  return Uint32Array.from(starts);
}

/** Screen lines that rows `[first, end)` take when wrapped at `columns` characters (at least one each). */
export function wrappedLines(rows: TextRows, first: number, end: number, columns: number): number {
  let lines = 0;
  for (let row = first; row < end; row++) {
    lines += Math.max(1, Math.ceil((rows.ends[row] - rows.starts[row]) / columns));
  }
  return lines;
}
