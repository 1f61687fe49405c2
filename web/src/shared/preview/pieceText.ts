/**
 * A long text kept as the pieces it was decoded in. Joining the pieces of a 50 MB reply into one
 * string holds the page for a third of a second, and the engine's first search through such a
 * string costs as much again; slices of the pieces cost nothing of the kind.
 */
export class PieceText {
  private readonly pieces: string[] = [];
  /** Offset of each piece's first character, and the length at the end. */
  private readonly starts: number[] = [0];

  constructor(pieces: readonly string[] = []) {
    pieces.forEach((piece) => this.append(piece));
  }

  get length(): number {
    return this.starts[this.pieces.length];
  }

  append(piece: string): void {
    if (piece.length === 0) return;
    this.starts.push(this.length + piece.length);
    this.pieces.push(piece);
  }

  get pieceCount(): number {
    return this.pieces.length;
  }

  piece(index: number): string {
    return this.pieces[index];
  }

  pieceStart(index: number): number {
    return this.starts[index];
  }

  charCodeAt(offset: number): number {
    const index = this.pieceAt(offset);
    return this.pieces[index]?.charCodeAt(offset - this.starts[index]) ?? NaN;
  }

  /** Characters `[start, end)`, from one piece or joined from those they span. */
  slice(start: number, end: number): string {
    if (end <= start) return "";
    let index = this.pieceAt(start);
    const from = start - this.starts[index];
    if (end <= this.starts[index + 1]) return this.pieces[index].slice(from, end - this.starts[index]);
    const parts = [this.pieces[index].slice(from)];
    while (++index < this.pieces.length && this.starts[index + 1] < end) parts.push(this.pieces[index]);
    if (index < this.pieces.length) parts.push(this.pieces[index].slice(0, end - this.starts[index]));
    return parts.join("");
  }

  /** The whole text as one string: only for texts short enough to join at once. */
  toString(): string {
    return this.pieces.join("");
  }

  /** Index of the piece holding `offset` (the last piece at or past the end). */
  private pieceAt(offset: number): number {
    let low = 0;
    let high = Math.max(0, this.pieces.length - 1);
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.starts[middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return low;
  }
}
