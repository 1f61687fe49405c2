import type { GrammarState, Highlighter } from "shiki";
import { ensureLanguage, getHighlighter, themeName } from "./highlighter";
import { nextTask } from "./nextTask";
import type { HighlightColours, PlainToken } from "./highlightProtocol";
import { HIGHLIGHT_LINE_TIME_MS, HIGHLIGHT_MAX_LINE_CHARS } from "./sizeRules";

export interface SlicedHighlightOptions {
  count: number;
  rowText(row: number): string;
  language: string;
  dark: boolean;
  /** False once the text is no longer shown: the work stops at the next slice. */
  isCurrent(): boolean;
  /** Tokens of rows `first` on, one list per row. */
  onSlice(first: number, tokens: PlainToken[][], colours: HighlightColours): void;
  /** Time one slice aims at; the page answers between slices. */
  sliceMs?: number;
  /** The highlighter to use; by default the page's own. */
  highlighter?: () => Promise<Highlighter | null>;
}

const FIRST_SLICE_ROWS = 40;
const MAX_SLICE_ROWS = 4000;

function tokenizeRows(
  highlighter: Highlighter,
  code: string,
  options: SlicedHighlightOptions,
  grammarState: GrammarState | undefined,
) {
  return highlighter.codeToTokens(code, {
    lang: options.language as Parameters<Highlighter["codeToTokens"]>[1]["lang"],
    theme: themeName(options.dark),
    grammarState,
    tokenizeMaxLineLength: HIGHLIGHT_MAX_LINE_CHARS,
    tokenizeTimeLimit: HIGHLIGHT_LINE_TIME_MS,
  });
}

/**
 * Highlights rows a slice at a time, carrying the grammar's state from one slice to the next, and
 * sizes each slice from the time the last one took. Resolves false when there is no highlighter;
 * throws when the highlighter cannot render the text (a language that failed to load).
 */
export async function highlightInSlices(options: SlicedHighlightOptions): Promise<boolean> {
  const highlighter = await (options.highlighter ?? getHighlighter)();
  if (!highlighter) return false;
  await ensureLanguage(highlighter, options.language);
  const sliceMs = options.sliceMs ?? 12;
  let grammarState: GrammarState | undefined;
  let sliceRows = FIRST_SLICE_ROWS;
  // The grammar's rules are compiled as the tokenizer first meets them, and that time counts against
  // a line's time limit: a first pass over the first rows compiles them, so that no line of the first
  // screen is cut short and left unhighlighted.
  const firstRows = Array.from({ length: Math.min(options.count, sliceRows) }, (_, row) =>
    options.rowText(row),
  );
  tokenizeRows(highlighter, firstRows.join("\n"), options, undefined);
  for (let first = 0; first < options.count;) {
    if (!options.isCurrent()) return true;
    const end = Math.min(options.count, first + sliceRows);
    const lines: string[] = [];
    for (let row = first; row < end; row++) lines.push(options.rowText(row));
    const started = performance.now();
    const result = tokenizeRows(highlighter, lines.join("\n"), options, grammarState);
    const took = Math.max(0.1, performance.now() - started);
    grammarState = result.grammarState;
    options.onSlice(first, result.tokens, {
      theme: themeName(options.dark),
      fg: result.fg ?? "",
      bg: result.bg ?? "",
    });
    first = end;
    sliceRows = Math.max(1, Math.min(MAX_SLICE_ROWS, Math.round((sliceRows * sliceMs) / took)));
    await nextTask();
  }
  return true;
}
