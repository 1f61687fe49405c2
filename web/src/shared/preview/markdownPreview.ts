import { markdownPartsOnPage } from "./markup";
import { MARKDOWN_TIME_LIMIT_MS } from "./sizeRules";
import { releasingWorker } from "./releasingWorker";
import { renderMarkdownInWorker, type MarkdownStream } from "./workerMarkdown";

/** A previewed Markdown file's HTML in parts as they come, rendered off the page; `null`: show it as text. */
export function renderMarkdownPreview(text: string, signal: AbortSignal): Promise<MarkdownStream | null> {
  return renderMarkdownInWorker({
    text,
    signal,
    timeLimitMs: MARKDOWN_TIME_LIMIT_MS,
    createWorker: () =>
      releasingWorker(
        new Worker(new URL("./markdown.worker.ts", import.meta.url), {
          type: "module",
          name: "preview-markdown",
        }),
      ),
    onPage: markdownPartsOnPage,
  });
}
