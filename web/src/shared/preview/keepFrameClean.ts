import DOMPurify from "dompurify";

/** Links and sources the viewers' own output uses: web, mail and telephone links, fragments, their blobs. */
const SAFE_URI = /^(?:(?:https?|mailto|tel|blob):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i;

/** Attributes through which an element already in the frame could still be pointed somewhere. */
const ADDRESS_ATTRIBUTES = ["href", "xlink:href", "src", "srcset", "action", "formaction", "data", "srcdoc"];

/**
 * Cleans everything that joins the frame's body, at once and again whenever an address changes:
 * no script or handler, no `javascript:` or `data:` link, no frame, form target or meta refresh,
 * nothing pinned over the document. The frame's sandbox already keeps scripts from running; this
 * keeps its links from opening a page with script and the document's markup from hiding its text.
 * Links open a window of their own; a link within the document stays in it. Returns the stop.
 */
export function keepFrameClean(body: HTMLElement): () => void {
  // An instance of its own, so that its hook and settings reach no other markup of the client. The
  // nodes come from both the page and the frame, so nothing here asks which window's class they are.
  const purify = DOMPurify(window);
  purify.addHook("afterSanitizeAttributes", (node) => {
    const element = node as HTMLElement;
    const href = element.getAttribute("href");
    if (href && !href.startsWith("#") && (element.tagName === "A" || element.tagName === "AREA")) {
      element.setAttribute("target", "_blank");
      element.setAttribute("rel", "noopener noreferrer");
    }
    const position = element.style?.position;
    if (position === "fixed" || position === "sticky") element.style.position = "";
  });
  const config = { IN_PLACE: true, ALLOWED_URI_REGEXP: SAFE_URI, ADD_ATTR: ["target"] };

  function clean(node: Node): void {
    if (node.nodeType !== Node.ELEMENT_NODE || !node.isConnected) return;
    try {
      purify.sanitize(node, config);
    } catch {
      // An element that may not stay at all (a script, a frame) cannot be cleaned in place.
      (node as Element).remove();
    }
  }

  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === "childList") record.addedNodes.forEach(clean);
      else clean(record.target);
    }
  });
  observer.observe(body, { childList: true, subtree: true, attributeFilter: ADDRESS_ATTRIBUTES });
  return () => observer.disconnect();
}
