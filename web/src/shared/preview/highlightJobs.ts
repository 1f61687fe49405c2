import type { Highlighter } from "shiki";
import { plainTokens, type HighlightReply, type HighlightRequest } from "./highlightProtocol";
import { highlightInSlices } from "./slicedHighlight";

export interface HighlightJobsOptions {
  post(reply: HighlightReply): void;
  highlighter: () => Promise<Highlighter | null>;
  /** Time one slice aims at: a cancel is seen between slices. */
  sliceMs?: number;
}

/**
 * The highlighting worker's side of the messages: each request's rows are highlighted a slice at
 * a time and each slice's tokens posted at once; a cancelled job stops at its next slice and
 * posts nothing more.
 */
export function createHighlightJobs({ post, highlighter, sliceMs = 25 }: HighlightJobsOptions) {
  const running = new Set<number>();

  return async function handle(request: HighlightRequest): Promise<void> {
    if (request.type === "cancel") {
      running.delete(request.job);
      return;
    }
    const { job, rows, language, dark } = request;
    running.add(job);
    try {
      const highlighted = await highlightInSlices({
        count: rows.length,
        rowText: (row) => rows[row],
        language,
        dark,
        isCurrent: () => running.has(job),
        onSlice: (first, tokens, colours) =>
          post({ type: "tokens", job, first, tokens: plainTokens(tokens), colours }),
        sliceMs,
        highlighter,
      });
      if (running.has(job)) post({ type: "done", job, highlighted });
    } catch (error) {
      if (running.has(job)) post({ type: "failed", job, message: String(error) });
    } finally {
      running.delete(job);
    }
  };
}
