// The content-rules card's calls. The write and the progress polls hand back the raw reply: their
// callers read the status and the body by rules of their own.
import { apiJson, apiUrl, ENDPOINTS, requestInit } from "@/app/api";
import { rulesOfReply, type ContentRules } from "./contentRules";

export async function fetchContentRules(baseUrl: string): Promise<ContentRules> {
  return rulesOfReply(await apiJson<unknown>(baseUrl, ENDPOINTS.rules));
}

export function postWriteRules(
  baseUrl: string,
  lists: ContentRules,
  signal?: AbortSignal,
): Promise<Response> {
  return fetch(
    apiUrl(baseUrl, ENDPOINTS.writeRules.path),
    requestInit(ENDPOINTS.writeRules, { body: lists, signal }),
  );
}

export function getWriteProgress(baseUrl: string, signal?: AbortSignal): Promise<Response> {
  const endpoint = ENDPOINTS.writeRulesProgress;
  return fetch(apiUrl(baseUrl, endpoint.path), requestInit(endpoint, { signal, cache: "no-store" }));
}
