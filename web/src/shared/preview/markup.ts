/** Markdown and HTML of previewed files, cleaned; the libraries load on first use. */
import { nextTask, taskBudget } from "./nextTask";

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

/** Markup of about this many characters is cleaned in one step on the page. */
const HTML_PART_CHARS = 16 * 1024;

/**
 * Elements of plain flow content: what they hold parses the same standing alone, so it can be
 * cleaned apart from the element, which is cleaned empty.
 */
const CONTAINERS = new Set(
  "body div section article main nav aside header footer ul ol dl blockquote".split(" "),
);

function sizeOf(node: Node): number {
  return node instanceof Element ? node.outerHTML.length : (node.textContent?.length ?? 0);
}

/**
 * A whole HTML file cleaned a part at a time, each part in a task of its own; `null` once it is no
 * longer wanted. The file is parsed once, inertly; a long plain container is cleaned as its empty
 * self with each of its parts cleaned apart, anything else whole, so every part that reaches the
 * result is the cleaner's own output.
 */
export async function cleanHtml(
  html: string,
  isCurrent: () => boolean = () => true,
  partChars = HTML_PART_CHARS,
): Promise<string | null> {
  const { default: DOMPurify } = await import("dompurify");
  const document = new DOMParser().parseFromString(html, "text/html");
  const clean: string[] = [];
  const pause = taskBudget();

  async function cleanChildren(parent: Element): Promise<boolean> {
    let batch = document.createElement("div");
    let batchSize = 0;
    const flush = async () => {
      if (batchSize === 0) return isCurrent();
      clean.push(DOMPurify.sanitize(batch.innerHTML));
      batch = document.createElement("div");
      batchSize = 0;
      await pause();
      return isCurrent();
    };
    for (const child of [...parent.childNodes]) {
      const size = sizeOf(child);
      const element = child instanceof Element ? child : undefined;
      const name = element?.localName ?? "";
      if (size > partChars && CONTAINERS.has(name) && element?.namespaceURI === parent.namespaceURI) {
        if (!(await flush())) return false;
        const shell = DOMPurify.sanitize((element.cloneNode(false) as Element).outerHTML);
        const close = `</${name}>`;
        if (shell.endsWith(close) && shell.startsWith(`<${name}`)) {
          clean.push(shell.slice(0, -close.length));
          if (!(await cleanChildren(element))) return false;
          clean.push(close);
          continue;
        }
      }
      batch.append(child);
      batchSize += size;
      if (batchSize >= partChars && !(await flush())) return false;
    }
    return flush();
  }

  return (await cleanChildren(document.body)) ? clean.join("") : null;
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
