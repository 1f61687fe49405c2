import type { PieceText } from "./pieceText";

/**
 * The rows a text or code preview shows: the file's lines without their line ends, and lines
 * longer than `maxRowChars` cut into pieces of that length, so that no row costs the page an
 * unbounded layout. Offsets are kept in typed arrays: a 50 MB log has about a million rows.
 */
export interface TextRows {
  readonly count: number;
  /** Offset of each row's first character in the text. */
  readonly starts: Uint32Array;
  /** Offset just past each row's last character (before its "\r\n" or "\n"). */
  readonly ends: Uint32Array;
}

/** Longest row drawn as one piece of text. */
export const MAX_ROW_CHARS = 4096;

const CARRIAGE_RETURN = 13;

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/**
 * Indexes a text's rows a part at a time, so that a long text never holds the page in one go. The
 * text stays in its pieces: a row may begin in one piece and end in a later one.
 */
export class RowIndexer {
  private starts: Uint32Array = new Uint32Array(1024);
  private ends: Uint32Array = new Uint32Array(1024);
  private count = 0;
  /** Piece being searched, and the place in it where the search goes on. */
  private piece = 0;
  private place = 0;
  private lineStart = 0;
  private finished = false;

  constructor(
    private readonly text: PieceText,
    private readonly maxRowChars = MAX_ROW_CHARS,
  ) {}

  /** Indexes the lines that begin within about the next `chars` characters; true once the text is done. */
  advance(chars: number): boolean {
    const { text } = this;
    let budget = chars;
    while (!this.finished && budget >= 0) {
      if (this.piece === text.pieceCount) {
        this.addLine(this.lineStart, text.length);
        this.finished = true;
        break;
      }
      const piece = text.piece(this.piece);
      const newline = piece.indexOf("\n", this.place);
      if (newline === -1) {
        budget -= piece.length - this.place;
        this.piece++;
        this.place = 0;
        continue;
      }
      const at = text.pieceStart(this.piece) + newline;
      let end = at;
      const before = newline > 0 ? piece.charCodeAt(newline - 1) : text.charCodeAt(at - 1);
      if (end > this.lineStart && before === CARRIAGE_RETURN) end--;
      this.addLine(this.lineStart, end);
      budget -= newline + 1 - this.place;
      this.lineStart = at + 1;
      this.place = newline + 1;
      if (this.place === piece.length) {
        this.piece++;
        this.place = 0;
      }
    }
    return this.finished;
  }

  /** The rows indexed so far; complete once `advance` has returned true. */
  rows(): TextRows {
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

/** The whole index at once, for texts known to be small (and for tests). */
export function indexRows(text: PieceText, maxRowChars = MAX_ROW_CHARS): TextRows {
  const indexer = new RowIndexer(text, maxRowChars);
  indexer.advance(text.length);
  return indexer.rows();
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
