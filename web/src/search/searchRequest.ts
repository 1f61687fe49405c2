// The body of POST /api/search, built from the file search form, and the way
// back from a stored request into the form. Shared by the file search, the
// content search's file condition, the quick launcher and the content rules.

import { BYTES_PER_MEGABYTE, megabytesToBytes } from "@/shared/byteUnits";
import { dateToFileTime, fileTimeToDate } from "@/shared/format";
import { EXT_CATEGORIES, categoryOfExtensions, isExtCategoryName } from "./extCategories";
import { transformQueryText } from "./queryText";
import { WILDCARD_OPTION_NAMES, type SearchForm, type WildcardParam } from "./searchForm";

export interface SearchRequest {
  search_content: string;
  mode: string;
  case_sensitive: boolean;
  search_by: string;
  sort_by: string;
  sort_asc: boolean;
  content_plugin: string[];
  kind: number;
  start: number;
  end: number;
  path?: string;
  path_mode?: string;
  wildcard_param?: WildcardParam;
  ext?: string[];
  modified_left?: number;
  modified_right?: number;
  size_left?: number;
  size_right?: number;
}

export interface ToRequestOptions {
  /** Rewrite the query texts with transformQueryText (default true). */
  rewriteQuery?: boolean;
  /** The view's advanced-expression flag: texts go out exactly as typed. */
  advancedExpression?: boolean;
  /** The export sends the table's sort instead of the form's. */
  sort?: { sort_by: string; sort_asc: boolean };
}

function isSet<T>(value: T | null | undefined): value is T {
  return value !== null && value !== undefined;
}

function extensionsOf(form: SearchForm): string[] | undefined {
  const category = form.extCategory ?? "";
  if (category === "custom") {
    return (form.customExts ?? "")
      .split(",")
      .map((piece) => piece.trim())
      .filter((piece) => piece !== "");
  }
  if (category === "") return [];
  return isExtCategoryName(category) ? [...EXT_CATEGORIES[category]] : undefined;
}

export function formToSearchRequest(
  form: SearchForm,
  start: number,
  end: number,
  options: ToRequestOptions = {},
): SearchRequest {
  const rewrite = options.rewriteQuery ?? true;
  const text = (value: string) =>
    rewrite ? transformQueryText(value, options.advancedExpression ?? false) : value;
  const request: SearchRequest = {
    search_content: text(form.search_content ?? ""),
    mode: form.mode,
    case_sensitive: form.case_sensitive,
    search_by: form.search_by,
    sort_by: options.sort?.sort_by ?? form.sort_by,
    sort_asc: options.sort?.sort_asc ?? form.sort_asc,
    content_plugin: form.content_plugin,
    kind: form.kind,
    start,
    end,
  };
  if (form.path) {
    request.path = text(form.path);
    request.path_mode = form.path_mode;
  }
  if (form.mode === "wildcard" && (form.wildcard_options?.length ?? 0) > 0) {
    const chosen = new Set(form.wildcard_options);
    request.wildcard_param = Object.fromEntries(
      WILDCARD_OPTION_NAMES.map((name) => [name, chosen.has(name)]),
    ) as WildcardParam;
  }
  if (form.kind === 2) {
    const ext = extensionsOf(form);
    if (ext) request.ext = ext;
  }
  if (isSet(form.modified_left)) request.modified_left = dateToFileTime(new Date(form.modified_left));
  if (isSet(form.modified_right)) request.modified_right = dateToFileTime(new Date(form.modified_right));
  if (isSet(form.size_left)) request.size_left = megabytesToBytes(form.size_left);
  if (isSet(form.size_right)) request.size_right = megabytesToBytes(form.size_right);
  return request;
}

export interface ToFormOptions {
  /** Also restore the date and size bounds (content rules do; the content search does not). */
  restoreRanges?: boolean;
}

/** Writes a stored request back into `form`; fields the request does not carry keep their values. */
export function searchRequestToForm(
  request: Partial<SearchRequest>,
  form: SearchForm,
  options: ToFormOptions = {},
): SearchForm {
  form.search_content = request.search_content ?? "";
  form.mode = (request.mode as SearchForm["mode"] | undefined) ?? "wildcard";
  form.case_sensitive = request.case_sensitive ?? false;
  form.search_by = (request.search_by as SearchForm["search_by"] | undefined) ?? "name";
  form.sort_by = (request.sort_by as SearchForm["sort_by"] | undefined) ?? "modified";
  form.sort_asc = request.sort_asc !== false;
  form.content_plugin = request.content_plugin ? [...request.content_plugin] : [""];
  form.kind = request.kind ?? 0;
  form.path = request.path ?? "";
  form.path_mode = (request.path_mode as SearchForm["path_mode"] | undefined) ?? "wildcard";
  if (options.restoreRanges) {
    if (request.modified_left) form.modified_left = fileTimeToDate(request.modified_left);
    if (request.modified_right) form.modified_right = fileTimeToDate(request.modified_right);
    if (request.size_left) form.size_left = request.size_left / BYTES_PER_MEGABYTE;
    if (request.size_right) form.size_right = request.size_right / BYTES_PER_MEGABYTE;
  }
  if (request.ext && request.ext.length > 0) {
    const category = categoryOfExtensions(request.ext);
    if (category) {
      form.extCategory = category;
    } else {
      form.extCategory = "custom";
      form.customExts = request.ext.join(",");
    }
  }
  if (request.wildcard_param) {
    const param = request.wildcard_param;
    form.wildcard_options = WILDCARD_OPTION_NAMES.filter((name) => param[name] === true);
  }
  return form;
}
