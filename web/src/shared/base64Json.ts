// The host hands the page JSON objects as standard base64 of their UTF-8 text: in a "navigate"
// payload and as the name of a page-address parameter. Both are read here.

/** The JSON value `text` stands for: standard base64 (white space ignored, padding optional) of
 * UTF-8 JSON text. Throws on anything else. */
export function parseBase64Json(text: string): unknown {
  const binary = atob(text);
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes));
}
