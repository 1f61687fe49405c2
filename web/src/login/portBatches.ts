// The ports of a scan, handed out one batch at a time so a wide range never exists as one list.

export const SCAN_BATCH_SIZE = 100;

/** Number of ports from `startPort` to `endPort`, both included; none when start is above end. */
export function portCount(startPort: number, endPort: number): number {
  return Math.max(0, endPort - startPort + 1);
}

/** Consecutive ascending batches of at most `size` ports; the last holds the rest. */
export function* portBatches(
  startPort: number,
  endPort: number,
  size: number = SCAN_BATCH_SIZE,
): Generator<number[], void, undefined> {
  for (let first = startPort; first <= endPort; first += size) {
    const last = Math.min(first + size - 1, endPort);
    const batch: number[] = [];
    for (let port = first; port <= last; port++) batch.push(port);
    yield batch;
  }
}
