import { ref, shallowRef } from "vue";
import { taskBudget } from "./nextTask";
import type { HighlightColours, PlainToken } from "./highlightProtocol";
import { highlightRows } from "./previewHighlight";
import { PieceText } from "./pieceText";
import { INDEX_CHARS_PER_STEP, shouldHighlight } from "./sizeRules";
import { RowIndexer, rowText, type TextRows } from "./textRows";

/**
 * The text of a text or code preview, made ready without holding the page: its rows are indexed
 * a part per task and code is highlighted a slice at a time, off the page's thread where it can.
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

  /** Indexes and shows `text`; false when another text or a close came first. */
  async function show(text: PieceText): Promise<boolean> {
    clear();
    const mine = run;
    const indexer = new RowIndexer(text);
    const pause = taskBudget();
    while (!indexer.advance(INDEX_CHARS_PER_STEP)) {
      await pause();
      if (mine !== run) return false;
    }
    textContent.value = text;
    textRows.value = indexer.rows();
    return true;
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
