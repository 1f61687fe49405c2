// The content-rules card's calls. The write and the progress polls hand back the raw reply: their
// callers read the status and the body by rules of their own.
import { apiRead, apiUrl, ENDPOINTS, requestInit, serverFetch } from "@/app/api";
import { readRulesReply } from "@/app/intake/contentRules";
import type { ContentRules } from "./contentRules";

/** Fails like a refused call when the reply does not carry both lists whole. */
export function fetchContentRules(baseUrl: string): Promise<ContentRules> {
  return apiRead(baseUrl, ENDPOINTS.rules, readRulesReply);
}

export function postWriteRules(
  baseUrl: string,
  lists: ContentRules,
  signal?: AbortSignal,
): Promise<Response> {
  return serverFetch(
    apiUrl(baseUrl, ENDPOINTS.writeRules.path),
    requestInit(ENDPOINTS.writeRules, { body: lists, signal }),
  );
}

export function getWriteProgress(baseUrl: string, signal?: AbortSignal): Promise<Response> {
  const endpoint = ENDPOINTS.writeRulesProgress;
  return serverFetch(apiUrl(baseUrl, endpoint.path), requestInit(endpoint, { signal, cache: "no-store" }));
}
