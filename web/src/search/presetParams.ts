// The file search form as saved parameters of a preset, and the way presets
// and history entries are put back into the form.

import { isUsableDate } from "@/shared/fileTime";
import { finiteNumberField } from "@/shared/stored/storedFields";
import { formFieldType, plainFieldValue } from "./routeParamsFields";
import type { SearchForm } from "./searchForm";

const isoOrNull = (date: Date | null | undefined) => (date ? new Date(date).toISOString() : null);
/** A date from its text; a text that names no date ("yesterday") is none, never an invalid date. */
export function dateOrNull(text: unknown): Date | null {
  if (typeof text !== "string" || text === "") return null;
  const date = new Date(text);
  return isUsableDate(date) ? date : null;
}

/**
 * A saved value for a form field in the form's own units (dates as ISO texts or dates, sizes in
 * megabytes), or undefined when the key names no field or the value does not fit it: a value of
 * the wrong type is never put into the form, where it would stop the next search.
 */
function savedFieldValue(key: string, value: unknown): unknown {
  const type = formFieldType(key);
  if (!type || value === undefined) return undefined;
  switch (type.kind) {
    case "fileTime":
      return value === null ? null : isUsableDate(value) ? new Date(value) : (dateOrNull(value) ?? undefined);
    case "bytes": {
      const megabytes = finiteNumberField(value);
      return value === null ? null : megabytes !== undefined && megabytes >= 0 ? megabytes : undefined;
    }
    default:
      return plainFieldValue(type, value);
  }
}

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
 * Writes a preset's parameters into the form. Fields stored as they are keep an imported preset's
 * gaps, and a value of the wrong type counts as a gap: the form field is then without a value and
 * the request leaves it out.
 */
export function applyPresetParams(form: SearchForm, params: Record<string, unknown>): void {
  const text = savedFieldValue("search_content", params.search_content) as string | undefined;
  if (text) form.search_content = text;
  const target = form as unknown as Record<string, unknown>;
  for (const key of STORED_AS_IS) target[key] = savedFieldValue(key, params[key]);
  form.content_plugin = (savedFieldValue("content_plugin", params.content_plugin) as string[]) ?? [""];
  form.modified_left = dateOrNull(params.modified_left);
  form.modified_right = dateOrNull(params.modified_right);
  form.path = (savedFieldValue("path", params.path) as string | undefined) ?? "";
  form.wildcard_options = (savedFieldValue("wildcard_options", params.wildcard_options) as string[]) ?? [];
}

/** A history entry: its text, then every parameter that names a form field and fits it. */
export function applyHistoryParams(form: SearchForm, text: string, params: Record<string, unknown>): void {
  form.search_content = text;
  const target = form as unknown as Record<string, unknown>;
  for (const [key, value] of Object.entries(params)) {
    const fitting = savedFieldValue(key, value);
    if (fitting !== undefined) target[key] = fitting;
  }
}
