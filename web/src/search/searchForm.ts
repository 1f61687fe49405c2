// The file search form: its fields, option values with their message keys,
// the saved-preference keys and how the form starts from them.

export const WILDCARD_OPTION_NAMES = [
  "match_prefix",
  "match_suffix",
  "match_whole_word",
  "match_diacritics",
  "ignore_punctuation",
  "ignore_whitespace",
] as const;

export type WildcardOptionName = (typeof WILDCARD_OPTION_NAMES)[number];
export type WildcardParam = Record<WildcardOptionName, boolean>;

export type SearchMode = "wildcard" | "regex";
export type SearchBy = "name" | "full_path";
export type SortColumn = "name" | "full_path" | "size" | "modified" | "ext";

export interface SearchForm {
  search_content: string;
  mode: SearchMode;
  case_sensitive: boolean;
  search_by: SearchBy;
  sort_by: SortColumn;
  sort_asc: boolean;
  /** "" is the base plugin. */
  content_plugin: string[];
  /** 0 folders and files, 1 folders only, 2 files only. */
  kind: number;
  /** "" for no category, a category name, or "custom". */
  extCategory: string;
  customExts: string;
  modified_left: Date | null;
  modified_right: Date | null;
  /** Megabytes; fractions allowed. */
  size_left: number | null;
  size_right: number | null;
  /** Client only: never sent. */
  load_icons: boolean;
  path: string;
  path_mode: SearchMode;
  wildcard_options: string[];
}

/** Local-storage keys of the form and of the two view flags that Reset removes. */
export const FORM_PREF_KEYS = {
  advancedExpression: "advancedExpression",
  mode: "modePref",
  kind: "kindPref",
  extCategory: "extCategory",
  customExts: "customExts",
  caseSensitive: "caseSensitivePref",
  searchBy: "searchByPref",
  sortBy: "sortByPref",
  sortAsc: "sortAscPref",
  contentPlugins: "contentPlugins",
  modifiedFrom: "modifiedFromPref",
  modifiedTo: "modifiedToPref",
  sizeFrom: "sizeFromPref",
  sizeTo: "sizeToPref",
  loadIcons: "loadIcons",
  pathMode: "pathModePref",
  wildcardOptions: "wildcardOptions",
  pageSelection: "pageSelection",
} as const;

export const MODE_OPTIONS = [
  { value: "regex", label: "search.regex" },
  { value: "wildcard", label: "search.wildcard" },
] as const;
export const PATH_MODE_OPTIONS = [MODE_OPTIONS[1], MODE_OPTIONS[0]] as const;
export const SEARCH_BY_OPTIONS = [
  { value: "name", label: "search.nameOption" },
  { value: "full_path", label: "search.fullPathOption" },
] as const;
export const SORT_BY_OPTIONS = [
  { value: "name", label: "search.nameSort" },
  { value: "full_path", label: "search.fullPathSort" },
  { value: "size", label: "search.sizeSort" },
  { value: "modified", label: "search.modifiedSort" },
  { value: "ext", label: "search.extSort" },
] as const;
export const CONTENT_PLUGIN_OPTIONS = [
  { value: "", label: "search.base" },
  { value: "pinyin", label: "search.pinyin" },
  { value: "pinyin_first_letter", label: "search.pinyinFirstLetter" },
] as const;
export const WILDCARD_OPTIONS = [
  { value: "match_prefix", label: "search.matchPrefix" },
  { value: "match_suffix", label: "search.matchSuffix" },
  { value: "match_whole_word", label: "search.matchWholeWord" },
  { value: "match_diacritics", label: "search.matchDiacritics" },
  { value: "ignore_punctuation", label: "search.ignorePunctuation" },
  { value: "ignore_whitespace", label: "search.ignoreWhitespace" },
] as const;
export const KIND_OPTIONS = [
  { value: 0, label: "search.folderAndFile" },
  { value: 1, label: "search.folder" },
  { value: 2, label: "search.file" },
] as const;

type PrefReader = Pick<Storage, "getItem">;

function readJsonArray(storage: PrefReader, key: string): string[] | null {
  const text = storage.getItem(key);
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? (value as string[]) : null;
  } catch {
    return null;
  }
}

function readDate(storage: PrefReader, key: string): Date | null {
  const text = storage.getItem(key);
  if (!text) return null;
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? null : date;
}

function readMegabytes(storage: PrefReader, key: string): number | null {
  const text = storage.getItem(key);
  if (text === null || text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

/** The form as it starts from the saved preferences; a missing or unreadable key gives the default. */
export function loadSearchForm(storage: PrefReader = localStorage): SearchForm {
  const kind = Number.parseInt(storage.getItem(FORM_PREF_KEYS.kind) ?? "", 10);
  return {
    search_content: "",
    mode: (storage.getItem(FORM_PREF_KEYS.mode) as SearchMode | null) ?? "wildcard",
    case_sensitive: storage.getItem(FORM_PREF_KEYS.caseSensitive) === "true",
    search_by: (storage.getItem(FORM_PREF_KEYS.searchBy) as SearchBy | null) ?? "name",
    sort_by: (storage.getItem(FORM_PREF_KEYS.sortBy) as SortColumn | null) ?? "modified",
    sort_asc: storage.getItem(FORM_PREF_KEYS.sortAsc) === "true",
    content_plugin: readJsonArray(storage, FORM_PREF_KEYS.contentPlugins) ?? [""],
    kind: Number.isNaN(kind) ? 0 : kind,
    extCategory: storage.getItem(FORM_PREF_KEYS.extCategory) ?? "",
    customExts: storage.getItem(FORM_PREF_KEYS.customExts) ?? "",
    modified_left: readDate(storage, FORM_PREF_KEYS.modifiedFrom),
    modified_right: readDate(storage, FORM_PREF_KEYS.modifiedTo),
    size_left: readMegabytes(storage, FORM_PREF_KEYS.sizeFrom),
    size_right: readMegabytes(storage, FORM_PREF_KEYS.sizeTo),
    load_icons: storage.getItem(FORM_PREF_KEYS.loadIcons) !== "false",
    path: "",
    path_mode: (storage.getItem(FORM_PREF_KEYS.pathMode) as SearchMode | null) ?? "wildcard",
    wildcard_options: readJsonArray(storage, FORM_PREF_KEYS.wildcardOptions) ?? [],
  };
}

const noPrefs: PrefReader = { getItem: () => null };

/** The form with every default, as Reset leaves it. */
export function freshSearchForm(): SearchForm {
  return loadSearchForm(noPrefs);
}
