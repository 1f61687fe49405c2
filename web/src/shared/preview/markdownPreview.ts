import { markdownPartsOnPage } from "./markup";
import { MARKDOWN_TIME_LIMIT_MS } from "./sizeRules";
import { renderMarkdownInWorker } from "./workerMarkdown";

/** A previewed Markdown file's HTML in parts, rendered off the page; `null`: show it as text. */
export function renderMarkdownPreview(text: string, signal: AbortSignal): Promise<string[] | null> {
  return renderMarkdownInWorker({
    text,
    signal,
    timeLimitMs: MARKDOWN_TIME_LIMIT_MS,
    createWorker: () =>
      new Worker(new URL("./markdown.worker.ts", import.meta.url), {
        type: "module",
        name: "preview-markdown",
      }),
    onPage: markdownPartsOnPage,
  });
}
