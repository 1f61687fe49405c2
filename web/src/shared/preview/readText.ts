import { FileTextDecoder, type DecodedPart } from "./fileTextDecoder";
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

export interface ReadTextOptions {
  /** The client's language, whose usual encoding reads an unlabelled file that is not UTF-8. */
  locale: string;
}

/**
 * A reply's body as text, decoded part by part as it arrives (in the encoding the file and its
 * reply name, see `FileTextDecoder`) and kept in those parts, its rows indexed meanwhile. Reading a
 * large body at once (`response.text()`) holds the page for seconds while the engine gathers and
 * decodes it (a 50 MB file: about 4 s); here the parts are decoded a few milliseconds' worth per task.
 */
export async function readText(response: Response, { locale }: ReadTextOptions): Promise<IndexedText> {
  const decoder = new FileTextDecoder({ contentType: response.headers.get("content-type"), locale });
  let indexer = new RowIndexer();
  const pause = taskBudget();

  /** Takes one part's text, or starts over when the file turned out not to be UTF-8. */
  async function take(part: DecodedPart): Promise<void> {
    if (!part.restart) return indexer.append(part.text);
    indexer = new RowIndexer();
    for (const bytes of part.replay) await push(bytes);
  }

  async function push(bytes: Uint8Array): Promise<void> {
    for (let from = 0; from < bytes.length; from += DECODE_BYTES) {
      await take(decoder.push(bytes.subarray(from, from + DECODE_BYTES)));
      await pause();
    }
  }

  if (!response.body) {
    await push(new Uint8Array(await response.arrayBuffer()));
  } else {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      await push(value);
    }
  }
  const last = decoder.end();
  await take(last);
  if (last.restart) await take(decoder.end());
  return { rows: indexer.finish(), text: indexer.text };
}
