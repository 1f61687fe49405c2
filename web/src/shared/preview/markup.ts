/** Markdown and HTML of previewed files, cleaned; the libraries load on first use. */
import { nextTask } from "./nextTask";

/**
 * HTML cleaned a part at a time, each part in a task of its own, so that cleaning a long document
 * never holds the page; `null` once the document is no longer wanted. Each part is a whole
 * fragment and its cleaned form closes every element it opens, so the parts join as they stand.
 */
export async function cleanParts(parts: readonly string[], isCurrent: () => boolean = () => true) {
  const { default: DOMPurify } = await import("dompurify");
  let clean = "";
  for (const part of parts) {
    if (!isCurrent()) return null;
    clean += DOMPurify.sanitize(part);
    if (parts.length > 1) await nextTask();
  }
  return isCurrent() ? clean : null;
}

export async function sanitizeHtml(html: string): Promise<string> {
  return (await cleanParts([html])) ?? "";
}

/** The parser, loaded on first use in a chunk of its own. */
export async function markdownPartsOnPage(text: string): Promise<string[]> {
  const { markdownParts } = await import("./markdownParser");
  return markdownParts(text);
}

export async function renderMarkdown(text: string): Promise<string> {
  return (await cleanParts(await markdownPartsOnPage(text))) ?? "";
}

const FRAME_STYLE = [
  "body{margin:16px;font-family:system-ui,sans-serif;line-height:1.5;overflow-wrap:anywhere}",
  "pre{white-space:pre-wrap}",
  "img{max-width:100%}",
].join("");

/**
 * The complete document for the sandboxed frame that shows cleaned markup. Links open a new
 * browsing context, so a click never replaces the preview or the application.
 */
export function frameDocument(cleanHtml: string, dark: boolean): string {
  const scheme = dark ? "dark" : "light";
  return (
    `<!DOCTYPE html><html><head><meta charset="utf-8"><base target="_blank">` +
    `<style>:root{color-scheme:${scheme}}${FRAME_STYLE}</style></head><body>${cleanHtml}</body></html>`
  );
}
