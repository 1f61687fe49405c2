// The body of POST /api/quick_launcher, and what history entries and presets keep of the form.
// Everything but the text, the plugins and the kind is fixed: wildcard, not case-sensitive, over the
// full path, newest first. No other search field is ever sent.

import { ENDPOINTS, type SearchResponse } from "@/app/api";
import { transformQueryText } from "@/search/queryText";
import { postSearchCall } from "@/shared/searchCall";
import type { QuickLauncherForm } from "./quickLauncherForm";

export interface QuickLauncherRequest {
  search_content: string;
  mode: "wildcard";
  case_sensitive: false;
  search_by: "full_path";
  sort_by: "modified";
  sort_asc: false;
  content_plugin: string[];
  kind: number;
  start: number;
  end: number;
}

export function buildQuickLauncherRequest(
  form: QuickLauncherForm,
  start: number,
  end: number,
): QuickLauncherRequest {
  return {
    search_content: transformQueryText(form.search_content, false),
    mode: "wildcard",
    case_sensitive: false,
    search_by: "full_path",
    sort_by: "modified",
    sort_asc: false,
    content_plugin: [...form.content_plugin],
    kind: form.kind,
    start,
    end,
  };
}

/** A reply that is not OK, or none within the search time-out, fails with `failureText`. */
export function postQuickLauncher(
  baseUrl: string,
  request: QuickLauncherRequest,
  signal: AbortSignal,
  failureText = "Search failed",
): Promise<SearchResponse> {
  return postSearchCall(baseUrl, ENDPOINTS.quickLauncher, request, { failureText, signal });
}

export function quickLauncherHistoryParams(form: QuickLauncherForm): Record<string, unknown> {
  return { kind: form.kind, content_plugin: [...form.content_plugin] };
}

export function quickLauncherPresetParams(form: QuickLauncherForm): Record<string, unknown> {
  return { search_content: form.search_content, content_plugin: [...form.content_plugin], kind: form.kind };
}

const isPluginList = (value: unknown): value is string[] =>
  Array.isArray(value) && value.every((item) => typeof item === "string");
const isKind = (value: unknown): value is number => value === 0 || value === 1 || value === 2;

/** Sets the text and each kept field the entry holds; a field of the wrong shape is left alone. */
export function applyQuickLauncherHistory(
  form: QuickLauncherForm,
  text: string,
  params: Record<string, unknown> | undefined,
): void {
  form.search_content = text;
  if (isPluginList(params?.content_plugin)) form.content_plugin = [...params.content_plugin];
  if (isKind(params?.kind)) form.kind = params.kind;
}

/** Sets the text when the preset has one, its plugins (base only when it has none) and its kind. */
export function applyQuickLauncherPreset(form: QuickLauncherForm, params: Record<string, unknown>): void {
  if (typeof params.search_content === "string" && params.search_content !== "") {
    form.search_content = params.search_content;
  }
  form.content_plugin = isPluginList(params.content_plugin) ? [...params.content_plugin] : [""];
  if (isKind(params.kind)) form.kind = params.kind;
}
