import { BYTES_PER_MEGABYTE } from "../byteUnits";

/**
 * Limits that keep a preview from holding the page. Text and code are drawn a block at a time and
 * highlighted a slice at a time, so the limits bound the work done in the background, not what
 * the page can show.
 */

/** Source longer than this shows unhighlighted: a 1 MB file takes seconds of slices, 10 MB minutes. */
export const HIGHLIGHT_MAX_CHARS = 2 * 1024 * 1024;

/** Lines longer than this are not highlighted (minified code), which also bounds one slice. */
export const HIGHLIGHT_MAX_LINE_CHARS = 4096;

/** Time a line may take the tokenizer before the rest of it stays unhighlighted. */
export const HIGHLIGHT_LINE_TIME_MS = 50;

/** Markdown and HTML longer than this show as text: their frame is drawn in one piece. */
export const MARKUP_MAX_CHARS = BYTES_PER_MEGABYTE;

/** Comma-separated values longer than this show as text: every cell of the table is drawn at once. */
export const TABLE_MAX_CHARS = 256 * 1024;

/** Time the Markdown worker may take before the document shows as its text instead. */
export const MARKDOWN_TIME_LIMIT_MS = 30_000;

export function shouldHighlight(text: { readonly length: number }): boolean {
  return text.length <= HIGHLIGHT_MAX_CHARS;
}

/**
 * Largest SVG file drawn: an SVG is parsed, laid out and painted on the page's thread in one piece.
 * A megabyte of small shapes held a busy machine's page 1.3 s in WebKitGTK and 1.5 s in Chromium,
 * half a megabyte 0.7-0.8 s (bench/picture-bound-bench.mjs and its real-program twin).
 */
export const SVG_MAX_BYTES = BYTES_PER_MEGABYTE;

/** Largest raster picture drawn: a 23 MB noise PNG held the same busy page 0.8 s (Chromium) to 1 s (WebKitGTK). */
export const RASTER_MAX_BYTES = 20 * BYTES_PER_MEGABYTE;

/** The size above which the picture named `extension` is not drawn. */
export function pictureMaxBytes(extension: string): number {
  return extension === "svg" ? SVG_MAX_BYTES : RASTER_MAX_BYTES;
}
