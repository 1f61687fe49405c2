/** What the page asks of the Markdown worker: one document's text. */
export interface MarkdownRequest {
  text: string;
}

/** The worker's answer: the document's HTML in parts of whole blocks, or why it failed. */
export type MarkdownReply = { type: "parts"; parts: string[] } | { type: "failed"; message: string };
