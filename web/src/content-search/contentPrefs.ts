// Writing the content search's saved preferences, each when its own control changes (never when a
// preset, a history entry or Reset changes the form).

import type { SearchRequest } from "@/search";
import { CONTENT_LAYOUT_KEYS, CONTENT_PREF_KEYS } from "./contentSearchForm";
import { reportNotSaved, writeStored } from "@/shared/stored/storageWrite";

/** A value local storage refuses stays as stored before, and the user is told. */
const set = (key: string, value: string) => {
  if (!writeStored(localStorage, key, value)) reportNotSaved();
};
const flag = (key: string) => (value: boolean) => set(key, String(value));
const whole = (key: string) => (value: number) => set(key, String(value));
const text = (key: string) => (value: string) => set(key, value);

export const saveContentPref = {
  linear: flag(CONTENT_PREF_KEYS.linear),
  mode: text(CONTENT_PREF_KEYS.mode),
  fuzzyDistance: whole(CONTENT_PREF_KEYS.fuzzyDistance),
  scoreTopK: whole(CONTENT_PREF_KEYS.scoreTopK),
  sortBy: text(CONTENT_PREF_KEYS.sortBy),
  sortAsc: flag(CONTENT_PREF_KEYS.sortAsc),
  snippet: flag(CONTENT_PREF_KEYS.snippet),
  snippetRadius: whole(CONTENT_PREF_KEYS.snippetRadius),
  advancedExpression: flag(CONTENT_PREF_KEYS.advancedExpression),
  loadIcons: flag(CONTENT_PREF_KEYS.loadIcons),
  condition: (value: SearchRequest) => set(CONTENT_PREF_KEYS.fileSearchCondition, JSON.stringify(value)),
  pageSize: whole(CONTENT_LAYOUT_KEYS.pageSize),
  fontSize: whole(CONTENT_LAYOUT_KEYS.fontSize),
  rowHeight: whole(CONTENT_LAYOUT_KEYS.rowHeight),
  advancedCollapse: (value: string[]) => set(CONTENT_LAYOUT_KEYS.advancedCollapse, JSON.stringify(value)),
  pageSelection: flag(CONTENT_LAYOUT_KEYS.pageSelection),
};
