// POST /api/search for the file search.

import { ApiError, ENDPOINTS, apiJson, type SearchResponse } from "@/app/api";
import type { SearchRequest } from "./searchRequest";

/** A reply that is not OK fails with "Search failed"; transport errors and aborts pass unchanged. */
export async function postSearch(
  baseUrl: string,
  request: SearchRequest,
  signal?: AbortSignal,
): Promise<SearchResponse> {
  try {
    return await apiJson<SearchResponse>(baseUrl, ENDPOINTS.search, { body: request, signal });
  } catch (error) {
    if (error instanceof ApiError) throw new Error("Search failed");
    throw error;
  }
}
