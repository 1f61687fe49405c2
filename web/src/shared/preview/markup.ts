/** Markdown and HTML of previewed files, cleaned; the libraries load on first use. */
/**
 * One step of building a cleaned document: cleaned nodes to append where the document stands,
 * an element (cleaned, empty) that the steps after it fill until its `close`, or that close.
 * The nodes belong to an inert document of the cleaner's, so nothing of them loads before they
 * reach the frame.
 */
export type MarkupStep =
  { kind: "append"; nodes: DocumentFragment } | { kind: "open"; element: Element } | { kind: "close" };

/** Cleaned steps of a document, made one at a time as the frame asks for them. */
export type MarkupSteps = AsyncIterable<MarkupStep>;

type Cleaner = (html: string) => DocumentFragment;

async function loadCleaner(): Promise<Cleaner> {
  const { default: DOMPurify } = await import("dompurify");
  // Nothing comes back of markup the cleaner could not parse at all: that part shows nothing.
  return (html) => DOMPurify.sanitize(html, { RETURN_DOM_FRAGMENT: true }) ?? new DocumentFragment();
}

/**
 * HTML fragments cleaned one at a time, each when the frame asks for it (and once it has come),
 * so that cleaning a long document never holds the page. Each part is a whole fragment that the
 * cleaner closes, so the parts join as they stand.
 */
export async function* cleanParts(
  parts: AsyncIterable<string> | Iterable<string>,
): AsyncGenerator<MarkupStep> {
  const clean = await loadCleaner();
  for await (const part of parts) yield { kind: "append", nodes: clean(part) };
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

/** `element` cleaned as its empty self, or `undefined` when the cleaner does not keep it as it is. */
function cleanShell(element: Element, clean: Cleaner): Element | undefined {
  const cleaned = clean((element.cloneNode(false) as Element).outerHTML);
  const shell = cleaned.firstChild;
  const alone = cleaned.childNodes.length === 1 && shell instanceof Element;
  return alone && shell.localName === element.localName && !shell.hasChildNodes() ? shell : undefined;
}

/**
 * A whole HTML file cleaned a part at a time, each when the frame asks for it. The file is parsed
 * once, inertly; a long plain container is cleaned as its empty self with each of its parts
 * cleaned apart, anything else whole, so every node the steps bring is the cleaner's own output.
 */
export async function* cleanHtml(html: string, partChars = HTML_PART_CHARS): AsyncGenerator<MarkupStep> {
  const clean = await loadCleaner();
  const document = new DOMParser().parseFromString(html, "text/html");

  function* children(parent: Element): Generator<MarkupStep> {
    let batch = document.createElement("div");
    let batchSize = 0;
    function* flush(): Generator<MarkupStep> {
      if (batchSize === 0) return;
      yield { kind: "append", nodes: clean(batch.innerHTML) };
      batch = document.createElement("div");
      batchSize = 0;
    }
    for (const child of [...parent.childNodes]) {
      const size = sizeOf(child);
      const element = child instanceof Element ? child : undefined;
      const name = element?.localName ?? "";
      if (size > partChars && CONTAINERS.has(name) && element?.namespaceURI === parent.namespaceURI) {
        const shell = cleanShell(element, clean);
        if (shell) {
          yield* flush();
          yield { kind: "open", element: shell };
          yield* children(element);
          yield { kind: "close" };
          continue;
        }
      }
      batch.append(child);
      batchSize += size;
      if (batchSize >= partChars) yield* flush();
    }
    yield* flush();
  }

  yield* children(document.body);
}

/** The parser, loaded on first use in a chunk of its own. */
export async function markdownPartsOnPage(text: string): Promise<string[]> {
  const { markdownParts } = await import("./markdownParser");
  return markdownParts(text);
}
