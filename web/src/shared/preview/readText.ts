import { PieceText } from "./pieceText";

/**
 * A reply's body as text, decoded part by part as it arrives and kept in those parts. Reading a
 * large body at once (`response.text()`) holds the page for seconds while the engine gathers and
 * decodes it (a 50 MB file: about 4 s); each part here is a small task of its own.
 */
export async function readText(response: Response): Promise<PieceText> {
  if (!response.body) return new PieceText([await response.text()]);
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  const parts: string[] = [];
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(decoder.decode(value, { stream: true }));
  }
  parts.push(decoder.decode());
  return new PieceText(parts);
}
