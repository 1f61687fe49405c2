// POST /api/search for the file search.

import { ENDPOINTS, type SearchResponse } from "@/app/api";
import { postSearchCall } from "@/shared/searchCall";
import type { SearchRequest } from "./searchRequest";

/** A reply that is not OK, or none within the search time-out, fails with "Search failed";
 * transport errors and aborts pass unchanged. */
export function postSearch(
  baseUrl: string,
  request: SearchRequest,
  signal?: AbortSignal,
): Promise<SearchResponse> {
  return postSearchCall(baseUrl, ENDPOINTS.search, request, { failureText: "Search failed", signal });
}
