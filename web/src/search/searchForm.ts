// The file search form: its fields, option values with their message keys, its defaults and the
// saved-preference keys (read and written in searchPrefs.ts).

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

/** The form with every default: a fresh profile's start, and what Reset leaves. */
export function freshSearchForm(): SearchForm {
  return {
    search_content: "",
    mode: "wildcard",
    case_sensitive: false,
    search_by: "name",
    sort_by: "modified",
    sort_asc: false,
    content_plugin: [""],
    kind: 0,
    extCategory: "",
    customExts: "",
    modified_left: null,
    modified_right: null,
    size_left: null,
    size_right: null,
    load_icons: true,
    path: "",
    path_mode: "wildcard",
    wildcard_options: [],
  };
}
