// The file-search condition of the content search: a file search request that selects the files
// and orders the hits while they are sorted by file. It is made by a header sort, saved from the
// condition dialog's embedded file search, or taken from a preset. Its texts are held exactly as
// typed (never rewritten) and its window is always 0..1.

import { BYTES_PER_MEGABYTE as BYTES_PER_MB } from "@/shared/byteUnits";
import { fileTimeToDate } from "@/shared/format";
import {
  formToSearchRequest,
  searchRequestToForm,
  WILDCARD_OPTION_NAMES,
  type SearchForm,
  type SearchRequest,
} from "@/search";

export const FILE_SORT_COLUMNS = new Set(["name", "full_path", "size", "modified"]);

const isFileTime = (value: unknown) =>
  (typeof value === "number" && Number.isInteger(value) && value >= 0) ||
  (typeof value === "string" && /^\d+$/.test(value));

/**
 * A stored or imported condition as one the view can hold: an object, whose date bounds are
 * dropped unless they are FILETIME integers (a text such as "yesterday" is no date). Null otherwise.
 */
export function readableCondition(value: unknown): SearchRequest | null {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const condition = { ...(value as SearchRequest) };
  for (const bound of ["modified_left", "modified_right"] as const) {
    if (bound in condition && !isFileTime(condition[bound])) delete condition[bound];
  }
  return condition;
}

/** The condition a first header sort on a file column creates. */
export function defaultCondition(column: string, ascending: boolean): SearchRequest {
  return {
    search_content: "*",
    mode: "wildcard",
    case_sensitive: false,
    search_by: "name",
    sort_by: column,
    sort_asc: ascending,
    content_plugin: [""],
    kind: 0,
    start: 0,
    end: 1,
  };
}

/** The held condition re-sorted by a header click, or the default one when none is held. */
export function sortedCondition(
  held: SearchRequest | null,
  column: string,
  ascending: boolean,
): SearchRequest {
  if (!held) return defaultCondition(column, ascending);
  return { ...held, sort_by: column, sort_asc: ascending };
}

/**
 * Fills the dialog's file search form from the condition, every field the condition can carry:
 * bounds, wildcard options and category it lacks are cleared, so saving without edits gives the
 * same condition back.
 */
export function conditionToSearchForm(condition: SearchRequest, form: SearchForm): void {
  searchRequestToForm(condition, form);
  form.modified_left = condition.modified_left !== undefined ? fileTimeToDate(condition.modified_left) : null;
  form.modified_right =
    condition.modified_right !== undefined ? fileTimeToDate(condition.modified_right) : null;
  form.size_left = condition.size_left !== undefined ? condition.size_left / BYTES_PER_MB : null;
  form.size_right = condition.size_right !== undefined ? condition.size_right / BYTES_PER_MB : null;
  if (!condition.ext || condition.ext.length === 0) {
    form.extCategory = "";
    form.customExts = "";
  }
  const param = condition.wildcard_param;
  form.wildcard_options = param ? WILDCARD_OPTION_NAMES.filter((name) => param[name] === true) : [];
}

/** The condition the dialog's form stands for: texts as typed, window 0..1. */
export function searchFormToCondition(form: SearchForm): SearchRequest {
  return formToSearchRequest(form, 0, 1, { rewriteQuery: false });
}
