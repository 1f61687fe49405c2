// The file search form as saved parameters of a preset, and the way presets
// and history entries are put back into the form.

import { freshSearchForm, type SearchForm } from "./searchForm";

const FORM_FIELDS = new Set(Object.keys(freshSearchForm()));

const isoOrNull = (date: Date | null | undefined) => (date ? new Date(date).toISOString() : null);
/** A date from its text; a text that names no date ("yesterday") is none, never an invalid date. */
export function dateOrNull(text: unknown): Date | null {
  if (typeof text !== "string" || text === "") return null;
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? null : date;
}

const DATE_FIELDS = new Set(["modified_left", "modified_right"]);

/** Everything a preset restores; icon loading is a display choice and stays out. */
export function currentPresetParams(form: SearchForm): Record<string, unknown> {
  return {
    search_content: form.search_content,
    mode: form.mode,
    kind: form.kind,
    extCategory: form.extCategory,
    customExts: form.customExts,
    case_sensitive: form.case_sensitive,
    search_by: form.search_by,
    sort_by: form.sort_by,
    sort_asc: form.sort_asc,
    content_plugin: [...(form.content_plugin ?? [])],
    modified_left: isoOrNull(form.modified_left),
    modified_right: isoOrNull(form.modified_right),
    size_left: form.size_left,
    size_right: form.size_right,
    path: form.path,
    path_mode: form.path_mode,
    wildcard_options: [...(form.wildcard_options ?? [])],
  };
}

const STORED_AS_IS = [
  "mode",
  "kind",
  "extCategory",
  "customExts",
  "case_sensitive",
  "search_by",
  "sort_by",
  "sort_asc",
  "size_left",
  "size_right",
  "path_mode",
] as const;

/**
 * Writes a preset's parameters into the form. Fields stored as they are keep
 * an imported preset's gaps: the form field is then without a value and the
 * request leaves it out.
 */
export function applyPresetParams(form: SearchForm, params: Record<string, unknown>): void {
  if (params.search_content) form.search_content = String(params.search_content);
  const target = form as unknown as Record<string, unknown>;
  for (const key of STORED_AS_IS) target[key] = params[key];
  form.content_plugin = Array.isArray(params.content_plugin) ? [...params.content_plugin] : [""];
  form.modified_left = dateOrNull(params.modified_left);
  form.modified_right = dateOrNull(params.modified_right);
  form.path = typeof params.path === "string" ? params.path : "";
  form.wildcard_options = Array.isArray(params.wildcard_options) ? [...params.wildcard_options] : [];
}

/** A history entry: its text, then every parameter that names a form field (lists as copies). */
export function applyHistoryParams(form: SearchForm, text: string, params: Record<string, unknown>): void {
  form.search_content = text;
  const target = form as unknown as Record<string, unknown>;
  for (const [key, value] of Object.entries(params)) {
    if (!FORM_FIELDS.has(key)) continue;
    if (DATE_FIELDS.has(key)) target[key] = value instanceof Date ? value : dateOrNull(value);
    else target[key] = Array.isArray(value) ? [...value] : value;
  }
}
