// One request of a search-type view: the file search, the content search and the quick launcher,
// for their result windows and for each page of their TSV export.
//
// API:
//   postSearchCall(baseUrl, endpoint, body, { failureText, signal?, timeoutMs? }) -> SearchResponse
//   fails with Error(failureText) for a reply that is not OK, not JSON or not a search reply at all,
//   and for a time-out
//
// The reply is read through its intake: rows that cannot be shown are left out, a field of the wrong
// type reads as absent, and never more rows come back than the body's `start`..`end` window holds.
//
// A server that stops answering (a half-open connection, an overloaded server) would otherwise keep
// the request open for good. After `timeoutMs` (30 s) without a complete reply the request is
// dropped and fails like any refused one, with the caller's own failure text. An abort by the
// caller stays an abort, even while the body is being read; a transport failure (a dropped
// connection) keeps the platform's own error.

import {
  ApiError,
  apiRead,
  isTimeoutError,
  timeoutSignal,
  type Endpoint,
  type HitWindow,
  type SearchResponse,
} from "@/app/api";
import { fieldsOf } from "@/app/intake/fields";
import { readSearchResponse } from "@/app/intake/searchResponse";

export const SEARCH_REQUEST_TIMEOUT_MS = 30_000;

export interface SearchCallOptions {
  /** The message of a failed call: "Search failed", or an export page's own text. */
  failureText: string;
  signal?: AbortSignal;
  timeoutMs?: number;
}

/** The window a request body asks for, when it names one. */
function windowOfBody(body: unknown): HitWindow | undefined {
  const fields = fieldsOf(body);
  const [start, end] = [fields?.start, fields?.end];
  return typeof start === "number" && typeof end === "number" ? { start, end } : undefined;
}

export async function postSearchCall(
  baseUrl: string,
  endpoint: Endpoint,
  body: unknown,
  options: SearchCallOptions,
): Promise<SearchResponse> {
  const bound = timeoutSignal(options.timeoutMs ?? SEARCH_REQUEST_TIMEOUT_MS, options.signal);
  try {
    const window = windowOfBody(body);
    return await apiRead(baseUrl, endpoint, (reply) => readSearchResponse(reply, window), {
      body,
      signal: bound.signal,
    });
  } catch (error) {
    // Read the signals, not the error: an abort while the body is read surfaces as a reply that is
    // not JSON. The caller's abort fails as the platform's fetch does, with the signal's reason.
    if (options.signal?.aborted) throw options.signal.reason;
    const timedOut = bound.signal.aborted && isTimeoutError(bound.signal.reason);
    if (timedOut || error instanceof ApiError) throw new Error(options.failureText);
    throw error;
  } finally {
    bound.dispose();
  }
}
