import type { Plugin } from "vite";

// The PDF viewer carries a copy of pdf.js and of its worker as two template literals, which it
// base64-encodes character by character when its module is evaluated (seconds of the page's thread,
// whatever the file) and then runs from data: addresses: the worker from a data: script, parsed anew
// for every document. The program gives the viewer pdf.js itself, with the worker as a file of its
// own assets (pdfViewer.ts), so the viewer never uses its copies; here they are emptied, which leaves
// the encoding nothing to do and the chunk 2.7 MB smaller.
const VIEWER = /[\\/]@vue-office[\\/]pdf[\\/]lib[\\/].*\.m?js$/;
const EMBEDDED = /`\/\*! For license information please see (?:pdf|worker)\.js\.LICENSE\.txt \*\//g;

/** The end of the template literal whose body starts at `from`: the first backtick not escaped. */
function literalEnd(code: string, from: number): number {
  for (let i = from; i < code.length; i++) {
    if (code[i] === "\\") i++;
    else if (code[i] === "`") return i;
  }
  return -1;
}

export function withoutEmbeddedCopies(code: string): string {
  let out = "";
  let last = 0;
  let emptied = 0;
  for (const match of code.matchAll(EMBEDDED)) {
    const start = match.index;
    if (start < last) continue;
    const end = literalEnd(code, start + 1);
    if (end < 0) break;
    out += code.slice(last, start) + '""';
    last = end + 1;
    emptied++;
  }
  // A release of the viewer that keeps its copies otherwise must not pass unnoticed.
  if (emptied !== 2) throw new Error(`expected the PDF viewer's two embedded scripts, found ${emptied}`);
  return out + code.slice(last);
}

const OVERSAMPLING = /window\.devicePixelRatio\s*>\s*2\s*\?\s*1\.5\s*:\s*2/g;

export function withScreenResolution(code: string): string {
  let found = 0;
  const out = code.replace(OVERSAMPLING, () => {
    found++;
    return "(window.devicePixelRatio > 2 ? 1.5 : Math.max(window.devicePixelRatio || 1, 1))";
  });
  if (found !== 2) throw new Error(`expected the PDF viewer's two canvas resolutions, found ${found}`);
  return out;
}

const PDFJS = /[\\/]pdfjs-dist[\\/]build[\\/]pdf\.js$/;
const FONT_FACE_CHOICE = "this.disableFontFace = disableFontFace === true;";

/**
 * pdf.js's `disableFontFace` draws every glyph from the outlines its worker sends, and a font the
 * document names without embedding it has none: its text would not be drawn at all. Here the option
 * holds for the fonts the document carries, and the others are drawn with the system's fonts, as
 * without it.
 */
export function withOutlinesForEmbeddedFonts(code: string): string {
  const found = code.split(FONT_FACE_CHOICE).length - 1;
  if (found !== 1) throw new Error(`expected pdf.js's one choice of font faces, found ${found}`);
  return code.replace(
    FONT_FACE_CHOICE,
    "this.disableFontFace = disableFontFace === true && !this.missingFile;",
  );
}

export function pdfViewerScripts(): Plugin {
  return {
    name: "querrin-pdf-viewer-scripts",
    enforce: "pre",
    transform(code, id) {
      const path = id.split("?")[0];
      if (PDFJS.test(path)) return { code: withOutlinesForEmbeddedFonts(code), map: null };
      if (!VIEWER.test(path)) return null;
      return { code: withScreenResolution(withoutEmbeddedCopies(code)), map: null };
    },
  };
}
