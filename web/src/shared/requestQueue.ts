// A first-come queue that runs at most `limit` tasks at a time. Background requests (row icons)
// go through one, so however fast windows change they hold only `limit` of the browser's few
// connections per server and the next search never waits behind them.
//
// API:
//   createRequestQueue(limit) -> { run(task, signal?) -> Promise<T>, active, waiting }
//       run starts `task` once a place is free; a task whose signal aborts while it waits never
//       starts and rejects with the signal's reason.

export interface RequestQueue {
  run<T>(task: () => Promise<T>, signal?: AbortSignal): Promise<T>;
  readonly active: number;
  readonly waiting: number;
}

interface Waiter {
  start: () => void;
}

export function createRequestQueue(limit: number): RequestQueue {
  let active = 0;
  const waiters: Waiter[] = [];

  function startNext(): void {
    while (active < limit && waiters.length > 0) waiters.shift()!.start();
  }

  function run<T>(task: () => Promise<T>, signal?: AbortSignal): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      if (signal?.aborted) return reject(signal.reason);
      const waiter: Waiter = {
        start: () => {
          signal?.removeEventListener("abort", onAbort);
          active++;
          task()
            .then(resolve, reject)
            .finally(() => {
              active--;
              startNext();
            });
        },
      };
      function onAbort(): void {
        const at = waiters.indexOf(waiter);
        if (at >= 0) waiters.splice(at, 1);
        reject(signal!.reason);
      }
      signal?.addEventListener("abort", onAbort, { once: true });
      waiters.push(waiter);
      startNext();
    });
  }

  return {
    run,
    get active() {
      return active;
    },
    get waiting() {
      return waiters.length;
    },
  };
}
