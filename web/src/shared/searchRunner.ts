// Single-flight search runner: one search in flight per view, the latest waiting trigger kept.
//
// API:
//   useSingleFlightSearch<A>(run: (signal, args?) => Promise<unknown>, options?) -> {
//     triggerSearch(args?)   start a run now, or remember `args` as the one waiting run
//     isSearching            Ref<boolean>, true from admission until the run has settled
//     pendingSearch          Ref<boolean>, true while a trigger waits (options.pendingSearchRef if given)
//     cancelSearch()         abort the run in flight, forget the waiting one (call on unmount)
//     getController()        the current AbortController, or null when no run function is running
//   }
//   options: { minInterval?: ms between run starts (default 0), pendingSearchRef?: Ref<boolean> }
//
// The run function's failures never reach the caller: aborts are silent, other errors are logged.
// Each admitted run holds a token; only the run that is still current may settle the runner, so a
// run abandoned by cancelSearch, or aborted as stalled, can never clear or restart a newer one when
// it finally settles.
//
// A server that stops answering must not hold a view's searches back for good: once a run has been
// in flight for STALLED_RUN_MS (2 s), a waiting trigger aborts it and runs at once. Runs that answer
// in time are never aborted, so a responsive server still shows each search's results while typing.

import { ref, type Ref } from "vue";

export type SearchRunFunction<A> = (signal: AbortSignal, args: A | undefined) => Promise<unknown>;

export interface SingleFlightOptions {
  minInterval?: number;
  pendingSearchRef?: Ref<boolean>;
}

/** How long a run may stay in flight before a waiting trigger aborts it. */
export const STALLED_RUN_MS = 2000;

export interface SingleFlightSearch<A> {
  triggerSearch: (args?: A) => void;
  isSearching: Ref<boolean>;
  pendingSearch: Ref<boolean>;
  cancelSearch: () => void;
  getController: () => AbortController | null;
}

export function isAbortError(error: unknown): boolean {
  return (error as { name?: unknown } | null)?.name === "AbortError";
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function useSingleFlightSearch<A = unknown>(
  run: SearchRunFunction<A>,
  options: SingleFlightOptions = {},
): SingleFlightSearch<A> {
  const minInterval = options.minInterval ?? 0;
  const isSearching = ref(false);
  const pendingSearch = options.pendingSearchRef ?? ref(false);
  let lastStartTime = 0;
  let controller: AbortController | null = null;
  let pendingArgs: A | undefined;
  let currentToken = 0;
  let stallTimer: ReturnType<typeof setTimeout> | null = null;
  let stalled = false;

  function triggerSearch(args?: A): void {
    if (isSearching.value) {
      pendingSearch.value = true;
      pendingArgs = args;
      if (stalled) abandonStalledRun();
      return;
    }
    isSearching.value = true;
    pendingSearch.value = false;
    void execute(++currentToken, args);
  }

  async function execute(token: number, args: A | undefined): Promise<void> {
    try {
      const wait = minInterval > 0 ? lastStartTime + minInterval - Date.now() : 0;
      if (wait > 0) await sleep(wait);
      if (token !== currentToken) return;
      controller = new AbortController();
      lastStartTime = Date.now();
      stallTimer = setTimeout(() => {
        stallTimer = null;
        stalled = true;
        if (pendingSearch.value) abandonStalledRun();
      }, STALLED_RUN_MS);
      await run(controller.signal, args);
    } catch (error) {
      if (!isAbortError(error)) console.error("Search error:", error);
    } finally {
      if (token === currentToken) settle();
    }
  }

  function stopStallWatch(): void {
    if (stallTimer !== null) clearTimeout(stallTimer);
    stallTimer = null;
    stalled = false;
  }

  /** Gives up the run in flight: its request is aborted, and whatever it settles with later is ignored. */
  function abandonStalledRun(): void {
    currentToken++;
    controller?.abort();
    settle();
  }

  function settle(): void {
    stopStallWatch();
    isSearching.value = false;
    controller = null;
    if (!pendingSearch.value) return;
    const next = pendingArgs;
    pendingArgs = undefined;
    // A microtask: nothing (input, timers, network) can slip in between this run and the next.
    queueMicrotask(() => {
      if (pendingSearch.value && !isSearching.value) triggerSearch(next);
    });
  }

  function cancelSearch(): void {
    stopStallWatch();
    currentToken++;
    controller?.abort();
    controller = null;
    pendingSearch.value = false;
    pendingArgs = undefined;
    isSearching.value = false;
  }

  return { triggerSearch, isSearching, pendingSearch, cancelSearch, getController: () => controller };
}
