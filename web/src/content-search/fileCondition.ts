// The file-search condition of the content search: a file search request that selects the files
// and orders the hits while they are sorted by file. It is made by a header sort, saved from the
// condition dialog's embedded file search, or taken from a preset. Its texts are held exactly as
// typed (never rewritten) and its window is always 0..1.

import { BYTES_PER_MEGABYTE as BYTES_PER_MB } from "@/shared/byteUnits";
import { fileTimeToDate, readFileTime } from "@/shared/fileTime";
import {
  booleanField,
  choiceField,
  fieldsOf,
  finiteNumberField,
  textField,
  textListField,
} from "@/shared/stored/storedFields";
import {
  formToSearchRequest,
  searchRequestToForm,
  WILDCARD_OPTION_NAMES,
  type SearchForm,
  type SearchRequest,
  type WildcardParam,
} from "@/search";

export const FILE_SORT_COLUMNS = new Set(["name", "full_path", "size", "modified"]);

const MODES = ["wildcard", "regex"];
const SEARCH_BYS = ["name", "full_path"];
const SORT_COLUMNS = ["name", "full_path", "size", "modified", "ext"];
const KINDS = [0, 1, 2];

/** A size bound in bytes: a number of zero or more. */
const bytesField = (value: unknown) => {
  const bytes = finiteNumberField(value);
  return bytes !== undefined && bytes >= 0 ? bytes : undefined;
};

function wildcardParamField(value: unknown): WildcardParam | undefined {
  const fields = fieldsOf(value);
  if (!fields) return undefined;
  return Object.fromEntries(
    WILDCARD_OPTION_NAMES.map((name) => [name, booleanField(fields[name]) ?? false]),
  ) as WildcardParam;
}

/**
 * A stored or imported condition as the view holds it, or null for one that is not an object.
 * Only the fields of a file search request are kept, each only when it has its type: a date bound
 * is a FILETIME a date can hold, `ext` a list of texts, a choice one the form offers. A field of
 * another type is left out, which the dialog and the request read as its default. The window is
 * always 0..1.
 */
export function readCondition(value: unknown): SearchRequest | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const condition: Record<string, unknown> = {
    search_content: textField(fields.search_content),
    mode: choiceField(fields.mode, MODES),
    case_sensitive: booleanField(fields.case_sensitive),
    search_by: choiceField(fields.search_by, SEARCH_BYS),
    sort_by: choiceField(fields.sort_by, SORT_COLUMNS),
    sort_asc: booleanField(fields.sort_asc),
    content_plugin: textListField(fields.content_plugin),
    kind: choiceField(fields.kind, KINDS),
    start: 0,
    end: 1,
    path: textField(fields.path),
    path_mode: choiceField(fields.path_mode, MODES),
    wildcard_param: wildcardParamField(fields.wildcard_param),
    ext: textListField(fields.ext),
    modified_left: readFileTime(fields.modified_left) ? fields.modified_left : undefined,
    modified_right: readFileTime(fields.modified_right) ? fields.modified_right : undefined,
    size_left: bytesField(fields.size_left),
    size_right: bytesField(fields.size_right),
  };
  for (const key of Object.keys(condition)) if (condition[key] === undefined) delete condition[key];
  return condition as unknown as SearchRequest;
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
