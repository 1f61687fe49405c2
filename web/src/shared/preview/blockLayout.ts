/**
 * Heights and offsets of the blocks of a long list whose blocks are drawn only near the view:
 * every block starts with an estimate and keeps the height it was measured at once drawn.
 */
export class BlockLayout {
  private readonly heights: Float64Array;
  private readonly offsets: Float64Array;
  /** Offsets from this block on are stale. */
  private staleFrom = 0;

  constructor(heights: ArrayLike<number>) {
    this.heights = Float64Array.from(heights);
    this.offsets = new Float64Array(this.heights.length + 1);
  }

  get count(): number {
    return this.heights.length;
  }

  get total(): number {
    return this.offset(this.count);
  }

  height(block: number): number {
    return this.heights[block];
  }

  /** Records a measured height; true when it differs from the one held. */
  setHeight(block: number, height: number): boolean {
    if (this.heights[block] === height) return false;
    this.heights[block] = height;
    this.staleFrom = Math.min(this.staleFrom, block);
    return true;
  }

  /** Distance from the top to block `block`'s top (`count` gives the total). */
  offset(block: number): number {
    if (this.staleFrom < block) {
      for (let i = this.staleFrom; i < this.count; i++)
        this.offsets[i + 1] = this.offsets[i] + this.heights[i];
      this.staleFrom = this.count;
    }
    return this.offsets[block];
  }

  /** The block at distance `y` from the top (the last one at or past the end). */
  blockAt(y: number): number {
    if (this.count === 0) return 0;
    this.offset(this.count);
    let low = 0;
    let high = this.count - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.offsets[middle] <= y) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  /** Blocks `[first, end)` that meet the band from `top` to `bottom`, at least one when any exist. */
  range(top: number, bottom: number): [number, number] {
    if (this.count === 0) return [0, 0];
    const first = this.blockAt(Math.max(0, top));
    const last = Math.max(first, this.blockAt(Math.max(top, bottom - 1)));
    return [first, last + 1];
  }
}
