/** What the page asks of the Markdown worker: one document's text. */
export interface MarkdownRequest {
  text: string;
}

/**
 * The worker's answers, in order: each part of the document's HTML (whole blocks) as soon as it is
 * made, then `done`; or, at any point, why it failed.
 */
export type MarkdownReply =
  { type: "part"; html: string } | { type: "done" } | { type: "failed"; message: string };
