// The body of POST /api/content_search, and the parameter sets that history entries and presets
// keep of the content search form.

import { ENDPOINTS, type SearchResponse } from "@/app/api";
import { transformQueryText, type SearchRequest } from "@/search";
import { postSearchCall } from "@/shared/searchCall";
import { acceptNumber, type NumberBoxRule } from "@/search/frame/numberBox";
import { booleanField, choiceField } from "@/shared/stored/storedFields";
import {
  CONTENT_MODES,
  CONTENT_NUMBER_RULES,
  modeForLinear,
  SORT_BY_CHOICES,
  type ContentSearchForm,
} from "./contentSearchForm";
import { readCondition } from "./fileCondition";

export interface ContentSearchRequest {
  linear: boolean;
  search_content: string;
  mode: string;
  fuzzy_distance: number;
  score_top_k: number;
  sort_by: string;
  sort_asc: boolean;
  snippet: boolean;
  snippet_radius: number;
  start: number;
  end: number;
  file_search_condition?: SearchRequest;
}

/** Every field always goes out; the condition only with the file sort. */
export function buildContentSearchRequest(
  form: ContentSearchForm,
  start: number,
  end: number,
  options: { advancedExpression: boolean },
): ContentSearchRequest {
  const request: ContentSearchRequest = {
    linear: form.linear,
    search_content: transformQueryText(form.search_content, options.advancedExpression),
    mode: modeForLinear(form.linear, form.mode),
    fuzzy_distance: form.fuzzy_distance,
    score_top_k: form.score_top_k,
    sort_by: form.sort_by,
    sort_asc: form.sort_asc,
    snippet: form.snippet,
    snippet_radius: form.snippet_radius,
    start,
    end,
  };
  if (form.sort_by === "file" && form.file_search_condition) {
    request.file_search_condition = form.file_search_condition;
  }
  return request;
}

/** A reply that is not OK, or none within the search time-out, fails with the given text;
 * transport errors and aborts pass unchanged. */
export function postContentSearch(
  baseUrl: string,
  request: ContentSearchRequest,
  signal: AbortSignal | undefined,
  failedText = "Search failed",
): Promise<SearchResponse> {
  return postSearchCall(baseUrl, ENDPOINTS.contentSearch, request, { failureText: failedText, signal });
}

export function contentHistoryParams(form: ContentSearchForm): Record<string, unknown> {
  return {
    mode: form.mode,
    linear: form.linear,
    fuzzy_distance: form.fuzzy_distance,
    sort_by: form.sort_by,
    sort_asc: form.sort_asc,
    snippet: form.snippet,
    snippet_radius: form.snippet_radius,
  };
}

const clone = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

export function contentPresetParams(form: ContentSearchForm): Record<string, unknown> {
  return {
    search_content: form.search_content,
    linear: form.linear,
    mode: form.mode,
    fuzzy_distance: form.fuzzy_distance,
    score_top_k: form.score_top_k,
    sort_by: form.sort_by,
    sort_asc: form.sort_asc,
    snippet: form.snippet,
    snippet_radius: form.snippet_radius,
    file_search_condition: form.file_search_condition ? clone(form.file_search_condition) : null,
  };
}

const HISTORY_FIELDS = [
  "mode",
  "linear",
  "fuzzy_distance",
  "sort_by",
  "sort_asc",
  "snippet",
  "snippet_radius",
] as const;
const PRESET_FIELDS = [...HISTORY_FIELDS, "score_top_k"] as const;

const whole = (rule: NumberBoxRule) => (value: unknown) =>
  acceptNumber(typeof value === "number" ? value : null, rule) ?? undefined;

/** What each kept field takes: a number only what its box would, a choice one the form offers. */
const FIELD_READERS: Record<(typeof PRESET_FIELDS)[number], (value: unknown) => unknown> = {
  mode: (value) => choiceField(value, CONTENT_MODES),
  linear: booleanField,
  fuzzy_distance: whole(CONTENT_NUMBER_RULES.fuzzyDistance),
  score_top_k: whole(CONTENT_NUMBER_RULES.scoreTopK),
  sort_by: (value) =>
    choiceField(
      value,
      SORT_BY_CHOICES.map((choice) => choice.value),
    ),
  sort_asc: booleanField,
  snippet: booleanField,
  snippet_radius: whole(CONTENT_NUMBER_RULES.snippetRadius),
};

/** Copies each kept field that fits; a damaged entry's value of the wrong type keeps the form's. */
function copyFields(
  form: ContentSearchForm,
  params: Record<string, unknown>,
  fields: readonly (typeof PRESET_FIELDS)[number][],
) {
  const target = form as unknown as Record<string, unknown>;
  for (const field of fields) {
    const value = FIELD_READERS[field](params[field]);
    if (value !== undefined) target[field] = value;
  }
  form.mode = modeForLinear(form.linear, form.mode);
}

/** A history entry sets the query and each kept parameter; nothing is stored. */
export function applyContentHistory(
  form: ContentSearchForm,
  text: string,
  params: Record<string, unknown> | undefined,
): void {
  form.search_content = text;
  copyFields(form, params ?? {}, HISTORY_FIELDS);
}

/** A preset sets the query when it has one, the nine other fields, and a copy of its condition. */
export function applyContentPreset(form: ContentSearchForm, params: Record<string, unknown>): void {
  if (typeof params.search_content === "string" && params.search_content !== "") {
    form.search_content = params.search_content;
  }
  copyFields(form, params, PRESET_FIELDS);
  const condition = readCondition(params.file_search_condition);
  form.file_search_condition = condition ? clone(condition) : null;
}
