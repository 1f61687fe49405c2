import { ref, shallowRef } from "vue";
import type { HighlightColours, PlainToken } from "./highlightProtocol";
import { highlightRows } from "./previewHighlight";
import { PieceText } from "./pieceText";
import type { IndexedText } from "./readText";
import { shouldHighlight } from "./sizeRules";
import { rowText, type TextRows } from "./textRows";

/**
 * The text of a text or code preview, shown in its rows (indexed as it was read); code is
 * highlighted a slice at a time without holding the page, off the page's thread where it can.
 * Every `show` and `clear` ends the work of the one before, whose late results are dropped.
 */
export function useTextPreview() {
  const textContent = shallowRef(new PieceText([]));
  const textRows = shallowRef<TextRows | null>(null);
  /** Tokens per row while highlighting fills them; `null` shows the text unhighlighted. */
  const tokens = shallowRef<(PlainToken[] | undefined)[] | null>(null);
  const tokensVersion = ref(0);
  const colours = shallowRef<HighlightColours | null>(null);
  let run = 0;

  function clear(): void {
    run++;
    textContent.value = new PieceText([]);
    textRows.value = null;
    tokens.value = null;
    colours.value = null;
  }

  /** Shows `text` in its rows. */
  function show({ text, rows }: IndexedText): void {
    clear();
    textContent.value = text;
    textRows.value = rows;
  }

  /**
   * Highlights the shown text in the background; earlier tokens stay until the new ones replace
   * them, so a theme change never flashes the text unhighlighted. A failure is logged and leaves
   * what is shown.
   */
  async function highlight(language: string, dark: boolean): Promise<void> {
    const rows = textRows.value;
    const text = textContent.value;
    if (!rows || !shouldHighlight(text)) return;
    const mine = ++run;
    const filled = tokens.value ?? new Array<PlainToken[] | undefined>(rows.count);
    try {
      await highlightRows({
        count: rows.count,
        rowText: (row) => rowText(text, rows, row),
        language,
        dark,
        isCurrent: () => mine === run,
        onSlice: (first, sliceTokens, sliceColours) => {
          sliceTokens.forEach((rowTokens, offset) => (filled[first + offset] = rowTokens));
          colours.value = sliceColours;
          tokens.value = filled;
          tokensVersion.value++;
        },
      });
    } catch (error) {
      console.error("Shiki highlighting error:", error);
    }
  }

  return { textContent, textRows, tokens, tokensVersion, colours, show, highlight, clear };
}
