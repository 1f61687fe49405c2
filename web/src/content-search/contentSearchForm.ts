// The content search form: its fields, the mode choices linear search allows, the saved-preference
// keys and how the form starts from them.

import {
  clampLayoutValue,
  FONT_SIZE_BOUNDS,
  PAGE_SIZE_BOUNDS,
  ROW_HEIGHT_BOUNDS,
} from "@/search/layoutPrefs";
import type { SearchRequest } from "@/search";
import { readWholeNumber, type NumberBoxRule } from "@/search/frame/numberBox";
import { readCondition } from "./fileCondition";

export type ContentMode = "regex" | "regular" | "prefix" | "fuzzy" | "wildcard";
export type ContentSortBy = "none" | "file" | "score";

export interface ContentSearchForm {
  /** The query as typed; never stored. */
  search_content: string;
  linear: boolean;
  mode: ContentMode;
  fuzzy_distance: number;
  score_top_k: number;
  sort_by: ContentSortBy;
  sort_asc: boolean;
  snippet: boolean;
  snippet_radius: number;
  /** Selects the files and orders the hits while sort_by is "file". */
  file_search_condition: SearchRequest | null;
  /** Client only: never sent. */
  load_icons: boolean;
}

/** The form's keys, which Reset removes; the layout keys below survive it. */
export const CONTENT_PREF_KEYS = {
  linear: "contentLinearPref",
  mode: "contentModePref",
  fuzzyDistance: "contentFuzzyDistancePref",
  scoreTopK: "contentScoreTopKPref",
  sortBy: "contentSortByPref",
  sortAsc: "contentSortAscPref",
  snippet: "contentSnippetPref",
  snippetRadius: "contentSnippetRadiusPref",
  fileSearchCondition: "contentFileSearchCondition",
  advancedExpression: "contentAdvancedExpression",
  loadIcons: "contentLoadIcons",
} as const;

export const CONTENT_LAYOUT_KEYS = {
  pageSize: "contentPageSizePref",
  fontSize: "contentFontSizePref",
  rowHeight: "contentRowHeightPref",
  advancedCollapse: "contentAdvancedCollapse",
  pageSelection: "contentPageSelection",
} as const;

const INDEXED_MODES: readonly ContentMode[] = ["regex", "regular", "prefix", "fuzzy"];
const LINEAR_MODES: readonly ContentMode[] = ["regex", "wildcard"];

/** The modes the select offers, in order. */
export function modeChoices(linear: boolean): readonly ContentMode[] {
  return linear ? LINEAR_MODES : INDEXED_MODES;
}

/**
 * The mode after linear search was switched: a mode the new setting excludes becomes "regex"
 * (linear on) or "regular" (linear off), so no request carries a mode its linear setting excludes.
 */
export function modeForLinear(linear: boolean, mode: ContentMode): ContentMode {
  if (modeChoices(linear).includes(mode)) return mode;
  return linear ? "regex" : "regular";
}

export const SORT_BY_CHOICES = [
  { value: "none", label: "contentSearch.noneSort" },
  { value: "file", label: "contentSearch.fileSort" },
  { value: "score", label: "contentSearch.scoreSort" },
] as const;

type PrefReader = Pick<Storage, "getItem">;

/** The number boxes' rules: what they take is what may be read back. */
export const CONTENT_NUMBER_RULES = {
  fuzzyDistance: { min: 1, max: 10, whole: true },
  scoreTopK: { min: 1, whole: true },
  snippetRadius: { min: 1, whole: true },
} satisfies Record<string, NumberBoxRule>;

const readInteger = (storage: PrefReader, key: string, rule: NumberBoxRule, fallback: number) =>
  readWholeNumber(storage.getItem(key), rule, fallback);

/** Every mode a form may hold, with linear search or without. */
export const CONTENT_MODES: readonly ContentMode[] = [...new Set([...INDEXED_MODES, ...LINEAR_MODES])];
const ALL_MODES = new Set<string>(CONTENT_MODES);
const SORTS = new Set<string>(["none", "file", "score"]);

/** The form as it starts from the saved preferences; the condition is read on mount. */
export function loadContentSearchForm(storage: PrefReader = localStorage): ContentSearchForm {
  const linear = storage.getItem(CONTENT_PREF_KEYS.linear) === "true";
  const storedMode = storage.getItem(CONTENT_PREF_KEYS.mode) ?? "";
  const mode = ALL_MODES.has(storedMode) ? (storedMode as ContentMode) : "regular";
  const storedSort = storage.getItem(CONTENT_PREF_KEYS.sortBy) ?? "";
  return {
    search_content: "",
    linear,
    mode: modeForLinear(linear, mode),
    fuzzy_distance: readInteger(
      storage,
      CONTENT_PREF_KEYS.fuzzyDistance,
      CONTENT_NUMBER_RULES.fuzzyDistance,
      2,
    ),
    score_top_k: readInteger(storage, CONTENT_PREF_KEYS.scoreTopK, CONTENT_NUMBER_RULES.scoreTopK, 100),
    sort_by: SORTS.has(storedSort) ? (storedSort as ContentSortBy) : "score",
    sort_asc: storage.getItem(CONTENT_PREF_KEYS.sortAsc) === "true",
    snippet: storage.getItem(CONTENT_PREF_KEYS.snippet) === "true",
    snippet_radius: readInteger(
      storage,
      CONTENT_PREF_KEYS.snippetRadius,
      CONTENT_NUMBER_RULES.snippetRadius,
      100,
    ),
    file_search_condition: null,
    load_icons: storage.getItem(CONTENT_PREF_KEYS.loadIcons) !== "false",
  };
}

export function freshContentSearchForm(): ContentSearchForm {
  return loadContentSearchForm({ getItem: () => null });
}

/** The stored condition, or null when there is none or it does not parse. */
export function readStoredCondition(storage: PrefReader = localStorage): SearchRequest | null {
  const text = storage.getItem(CONTENT_PREF_KEYS.fileSearchCondition);
  if (!text) return null;
  try {
    const condition = readCondition(JSON.parse(text));
    if (condition) return condition;
    throw new Error("not an object");
  } catch (error) {
    console.error("Failed to parse saved file search condition:", error);
    return null;
  }
}

export function removeContentFormPrefs(storage: Pick<Storage, "removeItem"> = localStorage): void {
  for (const key of Object.values(CONTENT_PREF_KEYS)) storage.removeItem(key);
}

/** Layout values are read through the same clamp as when they are set. */
export function readContentLayout(storage: PrefReader = localStorage) {
  return {
    pageSize: clampLayoutValue(storage.getItem(CONTENT_LAYOUT_KEYS.pageSize), PAGE_SIZE_BOUNDS),
    fontSize: clampLayoutValue(storage.getItem(CONTENT_LAYOUT_KEYS.fontSize), FONT_SIZE_BOUNDS),
    rowHeight: clampLayoutValue(storage.getItem(CONTENT_LAYOUT_KEYS.rowHeight), ROW_HEIGHT_BOUNDS),
  };
}

/** The open panels of the advanced section: [] or ["1"]. */
export function readAdvancedCollapse(storage: PrefReader = localStorage): string[] {
  try {
    const value: unknown = JSON.parse(storage.getItem(CONTENT_LAYOUT_KEYS.advancedCollapse) ?? "[]");
    return Array.isArray(value) && value.every((item) => typeof item === "string") ? value : [];
  } catch {
    return [];
  }
}
