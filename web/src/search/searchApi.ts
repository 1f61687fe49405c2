// POST /api/search for the file search.

import { ENDPOINTS, type SearchResponse } from "@/app/api";
import { postSearchCall } from "@/shared/searchCall";
import type { SearchRequest } from "./searchRequest";

/** A reply that is not OK, or none within the search time-out, fails with `failureText`;
 * transport errors and aborts pass unchanged. */
export function postSearch(
  baseUrl: string,
  request: SearchRequest,
  signal?: AbortSignal,
  failureText = "Search failed",
): Promise<SearchResponse> {
  return postSearchCall(baseUrl, ENDPOINTS.search, request, { failureText, signal });
}
