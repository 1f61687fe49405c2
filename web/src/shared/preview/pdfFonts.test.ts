import { describe, expect, it } from "vitest";
import { previewFontScope } from "./pdfFonts";

/** A page whose font set is a plain set, as far as pdf.js uses it. */
function fakePage() {
  const fonts = new Set<FontFace>();
  const page = {
    fonts: { add: (face: FontFace) => fonts.add(face), delete: (face: FontFace) => fonts.delete(face) },
    title: "the page",
    createElement(this: unknown, tag: string) {
      if (this !== page) throw new TypeError("Illegal invocation");
      return { tag };
    },
  };
  return { page: page as unknown as Document, fonts };
}

const face = (name: string) => ({ family: name }) as unknown as FontFace;

describe("previewFontScope", () => {
  it("takes out the preview's faces alone, and keeps out any added after the close", () => {
    const { page, fonts } = fakePage();
    const pageOwn = face("page");
    fonts.add(pageOwn);
    const first = previewFontScope(page);
    const second = previewFontScope(page);
    const [a, b, c] = [face("g_d0_f1"), face("g_d0_f2"), face("g_d1_f1")];
    first.document.fonts.add(a);
    first.document.fonts.add(b);
    second.document.fonts.add(c);
    first.document.fonts.delete(b);
    expect([...fonts]).toEqual([pageOwn, a, c]);

    first.release();
    expect([...fonts]).toEqual([pageOwn, c]);
    // A font that finished loading after the close.
    first.document.fonts.add(face("g_d0_f3"));
    expect([...fonts]).toEqual([pageOwn, c]);
    second.release();
    expect([...fonts]).toEqual([pageOwn]);
  });

  it("is the page itself for everything but its fonts", () => {
    const { page } = fakePage();
    const scoped = previewFontScope(page).document;
    expect(scoped.title).toBe("the page");
    expect(scoped.createElement("canvas")).toEqual({ tag: "canvas" });
  });
});
