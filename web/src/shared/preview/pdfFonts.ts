/** The page's document as one PDF preview's pdf.js sees it, and the end of what it put there. */
export interface PreviewFontScope {
  /** Handed to pdf.js as its `ownerDocument`: the page itself, but for the fonts it adds. */
  readonly document: Document;
  /** Takes every font face of the preview out of the page; any added later is kept out. */
  release(): void;
}

/**
 * pdf.js loads each embedded font of a document into the page as a font face, and takes its faces
 * out again only once its worker has answered the document's end. A closed preview ends its worker
 * at once, so that answer never comes: every PDF previewed left its fonts, data and all, in the
 * page's font set for the rest of the session. Here the faces are noted as pdf.js adds them, and
 * the preview's close takes them out.
 */
export function previewFontScope(page: Document = document): PreviewFontScope {
  const added = new Set<FontFace>();
  let released = false;
  const fonts = {
    add(face: FontFace) {
      // A face whose load finishes after the close belongs to a document that is gone.
      if (!released) {
        added.add(face);
        page.fonts.add(face);
      }
      return fonts;
    },
    delete(face: FontFace) {
      added.delete(face);
      return page.fonts.delete(face);
    },
  };
  const scoped = new Proxy(page, {
    get(target, key) {
      if (key === "fonts") return fonts;
      const value: unknown = Reflect.get(target, key, target);
      // The document's own methods refuse to run on anything but the document.
      return typeof value === "function" ? value.bind(target) : value;
    },
  });
  return {
    document: scoped,
    release() {
      released = true;
      for (const face of added) page.fonts.delete(face);
      added.clear();
    },
  };
}
