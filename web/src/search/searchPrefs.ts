// The file search's saved preferences in local storage, the one place that reads and writes them:
// the form's start values, the view's own flags, the table's sort and layout. Every reader takes
// only a value the control could have written (a choice it offers, a number in its range) and reads
// anything else as absent, so a hand-edited or older stored value cannot break the view. Every
// writer says when local storage refused the value.
//
// API:
//   loadSearchForm(storage?) -> SearchForm           the form as it starts; a bad value: its default
//   readSearchViewPrefs(storage?) -> { advancedExpression, pageSelection, pageSize, fontSize,
//                                      rowHeight, tableSortBy, tableSortOrder }
//   storedCustomExts(storage?) -> string             the custom extensions a category change restores
//   saveFormPref.<field>(value)                      write one preference when its control changes
//   createFormPrefWriter(storage)                    the same over another storage (tests)
//   removeFormPrefs(storage?)                        Reset: the 18 keys, layout kept

import { isUsableDate } from "@/shared/fileTime";
import { choiceField, storedInteger, storedJson, textListField } from "@/shared/stored/storedFields";
import { removeStored, reportNotSaved, writeStored } from "@/shared/stored/storageWrite";
import { EXT_CATEGORY_ORDER } from "./extCategories";
import {
  clampLayoutValue,
  FONT_SIZE_BOUNDS,
  LAYOUT_PREF_KEYS,
  PAGE_SIZE_BOUNDS,
  ROW_HEIGHT_BOUNDS,
} from "./layoutPrefs";
import {
  CONTENT_PLUGIN_OPTIONS,
  FORM_PREF_KEYS,
  freshSearchForm,
  KIND_OPTIONS,
  MODE_OPTIONS,
  SEARCH_BY_OPTIONS,
  SORT_BY_OPTIONS,
  WILDCARD_OPTION_NAMES,
  type SearchForm,
} from "./searchForm";

type PrefReader = Pick<Storage, "getItem">;
type PrefStorage = Pick<Storage, "setItem" | "removeItem">;

const valuesOf = <T>(options: readonly { value: T }[]) => options.map((option) => option.value);
const MODES = valuesOf(MODE_OPTIONS);
const SEARCH_BYS = valuesOf(SEARCH_BY_OPTIONS);
const SORT_COLUMNS = valuesOf(SORT_BY_OPTIONS);
const PLUGINS = valuesOf(CONTENT_PLUGIN_OPTIONS);
const KINDS = valuesOf(KIND_OPTIONS);
const CATEGORIES = ["", ...EXT_CATEGORY_ORDER, "custom"];

function readDate(text: string | null): Date | null {
  const date = text ? new Date(text) : null;
  return isUsableDate(date) ? date : null;
}

function readMegabytes(text: string | null): number | null {
  if (text === null || text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) && value >= 0 ? value : null;
}

export function loadSearchForm(storage: PrefReader = localStorage): SearchForm {
  const get = (key: string) => storage.getItem(key);
  const defaults = freshSearchForm();
  return {
    ...defaults,
    mode: choiceField(get(FORM_PREF_KEYS.mode), MODES) ?? defaults.mode,
    case_sensitive: get(FORM_PREF_KEYS.caseSensitive) === "true",
    search_by: choiceField(get(FORM_PREF_KEYS.searchBy), SEARCH_BYS) ?? defaults.search_by,
    sort_by: choiceField(get(FORM_PREF_KEYS.sortBy), SORT_COLUMNS) ?? defaults.sort_by,
    sort_asc: get(FORM_PREF_KEYS.sortAsc) === "true",
    content_plugin:
      textListField(storedJson(get(FORM_PREF_KEYS.contentPlugins)), PLUGINS) ?? defaults.content_plugin,
    kind: choiceField(storedInteger(get(FORM_PREF_KEYS.kind)), KINDS) ?? defaults.kind,
    extCategory: choiceField(get(FORM_PREF_KEYS.extCategory), CATEGORIES) ?? defaults.extCategory,
    customExts: get(FORM_PREF_KEYS.customExts) ?? defaults.customExts,
    modified_left: readDate(get(FORM_PREF_KEYS.modifiedFrom)),
    modified_right: readDate(get(FORM_PREF_KEYS.modifiedTo)),
    size_left: readMegabytes(get(FORM_PREF_KEYS.sizeFrom)),
    size_right: readMegabytes(get(FORM_PREF_KEYS.sizeTo)),
    load_icons: get(FORM_PREF_KEYS.loadIcons) !== "false",
    path_mode: choiceField(get(FORM_PREF_KEYS.pathMode), MODES) ?? defaults.path_mode,
    wildcard_options:
      textListField(storedJson(get(FORM_PREF_KEYS.wildcardOptions)), WILDCARD_OPTION_NAMES) ??
      defaults.wildcard_options,
  };
}

/** The view's flags, layout and table sort; layout values are read through the clamp of a typed one. */
export function readSearchViewPrefs(storage: PrefReader = localStorage) {
  const get = (key: string) => storage.getItem(key);
  return {
    advancedExpression: get(FORM_PREF_KEYS.advancedExpression) === "true",
    pageSelection: get(FORM_PREF_KEYS.pageSelection) === "true",
    pageSize: clampLayoutValue(get(LAYOUT_PREF_KEYS.pageSize), PAGE_SIZE_BOUNDS),
    fontSize: clampLayoutValue(get(LAYOUT_PREF_KEYS.fontSize), FONT_SIZE_BOUNDS),
    rowHeight: clampLayoutValue(get(LAYOUT_PREF_KEYS.rowHeight), ROW_HEIGHT_BOUNDS),
    tableSortBy: choiceField(get(FORM_PREF_KEYS.sortBy), SORT_COLUMNS) ?? "modified",
    tableSortOrder: get(FORM_PREF_KEYS.sortAsc) === "true" ? "ascending" : "descending",
  } as const;
}

export function storedCustomExts(storage: PrefReader = localStorage): string {
  return storage.getItem(FORM_PREF_KEYS.customExts) ?? "";
}

function writer(storage: () => PrefStorage) {
  const set = (key: string, value: string) => {
    if (!writeStored(storage(), key, value)) reportNotSaved();
  };
  const remove = (key: string) => removeStored(storage(), key);
  const flag = (key: string) => (value: boolean) => set(key, String(value));
  const text = (key: string) => (value: string) => set(key, value);
  const whole = (key: string) => (value: number) => set(key, String(value));
  const list = (key: string) => (value: readonly string[]) => set(key, JSON.stringify(value));
  const date = (key: string) => (value: Date | null | undefined) => {
    const chosen = value ? new Date(value) : null;
    return isUsableDate(chosen) ? set(key, chosen.toISOString()) : remove(key);
  };
  const number = (key: string) => (value: number | null | undefined) =>
    value === null || value === undefined || Number.isNaN(value) ? remove(key) : set(key, String(value));

  return {
    advancedExpression: flag(FORM_PREF_KEYS.advancedExpression),
    mode: text(FORM_PREF_KEYS.mode),
    kind: whole(FORM_PREF_KEYS.kind),
    extCategory: text(FORM_PREF_KEYS.extCategory),
    customExts: text(FORM_PREF_KEYS.customExts),
    forgetCustomExts: () => remove(FORM_PREF_KEYS.customExts),
    caseSensitive: flag(FORM_PREF_KEYS.caseSensitive),
    searchBy: text(FORM_PREF_KEYS.searchBy),
    sortBy: text(FORM_PREF_KEYS.sortBy),
    sortAsc: flag(FORM_PREF_KEYS.sortAsc),
    contentPlugins: list(FORM_PREF_KEYS.contentPlugins),
    modifiedFrom: date(FORM_PREF_KEYS.modifiedFrom),
    modifiedTo: date(FORM_PREF_KEYS.modifiedTo),
    sizeFrom: number(FORM_PREF_KEYS.sizeFrom),
    sizeTo: number(FORM_PREF_KEYS.sizeTo),
    loadIcons: flag(FORM_PREF_KEYS.loadIcons),
    pathMode: text(FORM_PREF_KEYS.pathMode),
    wildcardOptions: list(FORM_PREF_KEYS.wildcardOptions),
    pageSelection: flag(FORM_PREF_KEYS.pageSelection),
    pageSize: whole(LAYOUT_PREF_KEYS.pageSize),
    fontSize: whole(LAYOUT_PREF_KEYS.fontSize),
    rowHeight: whole(LAYOUT_PREF_KEYS.rowHeight),
  };
}

export type FormPrefWriter = ReturnType<typeof writer>;

/** Savers over local storage, read at each call so tests may swap the storage. */
export const saveFormPref: FormPrefWriter = writer(() => localStorage);

export function createFormPrefWriter(storage: PrefStorage): FormPrefWriter {
  return writer(() => storage);
}

export function removeFormPrefs(storage: Pick<Storage, "removeItem"> = localStorage): void {
  for (const key of Object.values(FORM_PREF_KEYS)) removeStored(storage, key);
}
