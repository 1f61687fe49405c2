import { taskBudget } from "./nextTask";
import type { PieceText } from "./pieceText";
import { RowIndexer, type TextRows } from "./textRows";

/**
 * Bytes decoded at once. The engine hands over a fast reply in parts of megabytes, and decoding a
 * part that big costs several times what its small slices cost together (Chromium: 50 MB in 2 MB
 * parts 0.2 s, in 64 KB slices 0.04 s).
 */
const DECODE_BYTES = 64 * 1024;

/** A text and the index of its rows. */
export interface IndexedText {
  text: PieceText;
  rows: TextRows;
}

/**
 * A reply's body as text, decoded part by part as it arrives and kept in those parts, its rows
 * indexed meanwhile. Reading a large body at once (`response.text()`) holds the page for seconds
 * while the engine gathers and decodes it (a 50 MB file: about 4 s); here the parts are decoded a
 * few milliseconds' worth per task.
 */
export async function readText(response: Response): Promise<IndexedText> {
  const indexer = new RowIndexer();
  if (!response.body) {
    indexer.append(await response.text());
    return { rows: indexer.finish(), text: indexer.text };
  }
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  const pause = taskBudget();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    for (let from = 0; from < value.length; from += DECODE_BYTES) {
      indexer.append(decoder.decode(value.subarray(from, from + DECODE_BYTES), { stream: true }));
      await pause();
    }
  }
  indexer.append(decoder.decode());
  return { rows: indexer.finish(), text: indexer.text };
}
