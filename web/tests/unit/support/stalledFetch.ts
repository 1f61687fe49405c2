// A stand-in for `fetch` against a server that stopped answering: no request ever completes until
// its signal aborts, and then it fails with the signal's reason, as the platform's fetch does.
// With `headersArrive` the head comes and only the body never ends (a half-sent reply).

export interface StalledFetch {
  fetch: (url: string, init?: RequestInit) => Promise<Response>;
  /** The signals of the requests sent so far, in order. */
  signals: AbortSignal[];
}

function untilAborted(signal: AbortSignal): Promise<never> {
  return new Promise((_, reject) => {
    if (signal.aborted) reject(signal.reason);
    signal.addEventListener("abort", () => reject(signal.reason), { once: true });
  });
}

export function stalledFetch(options: { headersArrive?: boolean } = {}): StalledFetch {
  const signals: AbortSignal[] = [];
  const fetch = (_url: string, init: RequestInit = {}): Promise<Response> => {
    const signal = init.signal ?? new AbortController().signal;
    signals.push(signal);
    if (!options.headersArrive) return untilAborted(signal);
    const response = { ok: true, status: 200, json: () => untilAborted(signal) };
    return Promise.resolve(response as unknown as Response);
  };
  return { fetch, signals };
}
