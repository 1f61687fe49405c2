/** What the page asks of the file-reading worker: one file's body. */
export interface TextFetchRequest {
  url: string;
  headers: Record<string, string>;
}

/**
 * The worker's answers, in order: the reply's status and `Content-Type`, then (for a reply that succeeded) its body's
 * parts as they arrive, handed over rather than copied, then its end; or, at any point, why it failed.
 */
export type TextFetchReply =
  | { type: "status"; ok: boolean; status: number; contentType: string | null }
  | { type: "part"; bytes: ArrayBuffer }
  | { type: "end" }
  | { type: "failed"; message: string };
