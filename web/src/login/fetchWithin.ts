// A GET whose time limit covers the whole exchange: connecting, the headers and whatever `read`
// does with the body. A server that sends its headers and then stalls cannot outlast the limit.
// It always goes to the network: a cached answer says nothing about the server now, and a request
// still waiting for the same address (a scan that was cancelled) would hold a cached one back.

import { serverFetch } from "@/app/api";

export type FetchLike = (input: string, init?: RequestInit) => Promise<Response>;

export class TimeoutError extends Error {
  constructor(ms: number) {
    super(`no complete reply within ${ms} ms`);
    this.name = "TimeoutError";
  }
}

export async function fetchWithin<T>(
  url: string,
  timeoutMs: number,
  read: (reply: Response) => Promise<T>,
  fetchImpl: FetchLike = (input, init) => serverFetch(input, init),
): Promise<T> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    const expire = () => {
      const error = new TimeoutError(timeoutMs);
      controller.abort(error);
      reject(error);
    };
    // A limit of zero or less gives up before anything is sent.
    if (timeoutMs > 0) timer = setTimeout(expire, timeoutMs);
    else expire();
  });
  try {
    if (controller.signal.aborted) return await expired;
    // The race, not only the abort, bounds `read`: a reader that ignores the signal still loses.
    return await Promise.race([
      fetchImpl(url, { signal: controller.signal, cache: "no-store" }).then(read),
      expired,
    ]);
  } finally {
    clearTimeout(timer);
  }
}
