/** Markdown and HTML of previewed files, cleaned; the libraries load on first use. */

async function purify(html: string): Promise<string> {
  const { default: DOMPurify } = await import("dompurify");
  return DOMPurify.sanitize(html);
}

export function sanitizeHtml(html: string): Promise<string> {
  return purify(html);
}

export async function renderMarkdown(text: string): Promise<string> {
  // A private instance keeps the default options (GitHub-flavoured, no line-break conversion).
  const { Marked } = await import("marked");
  return purify(new Marked().parse(text, { async: false }));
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
