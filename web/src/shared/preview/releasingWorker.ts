/** Any listener of a worker's events, whatever event type it declares. */
type WorkerListener = ((event: never) => void) | EventListenerObject;

/** The page's side of a worker, as the previews use it. */
export interface ReleasingWorker {
  postMessage(message: unknown, transfer?: Transferable[]): void;
  addEventListener(type: string, listener: WorkerListener, options?: boolean | AddEventListenerOptions): void;
  removeEventListener(type: string, listener: WorkerListener, options?: boolean | EventListenerOptions): void;
  /** Ends the worker and takes every listener added through here off it. */
  terminate(): void;
}

type Listening = [type: string, listener: EventListenerOrEventListenerObject, capture: boolean];

const asListener = (listener: WorkerListener) => listener as EventListenerOrEventListenerObject;

const captures = (options?: boolean | EventListenerOptions) =>
  typeof options === "boolean" ? options : !!options?.capture;

/**
 * `worker`, whose listeners all come off when it is ended. WebKit keeps a terminated worker object
 * for the rest of the session, with every listener still on it and all that they reach: each text
 * preview left its whole file behind that way, each Markdown preview its parts and each PDF preview
 * its document's loading state. Ended through here, the worker left behind holds nothing of the
 * page's.
 */
export function releasingWorker(worker: Worker): ReleasingWorker {
  let listening: Listening[] = [];
  return {
    postMessage: (message, transfer) => worker.postMessage(message, transfer ?? []),
    addEventListener(type, listener, options) {
      worker.addEventListener(type, asListener(listener), options);
      listening.push([type, asListener(listener), captures(options)]);
    },
    removeEventListener(type, listener, options) {
      worker.removeEventListener(type, asListener(listener), options);
      const capture = captures(options);
      listening = listening.filter(([t, l, c]) => t !== type || l !== listener || c !== capture);
    },
    terminate() {
      worker.terminate();
      for (const [type, listener, capture] of listening) worker.removeEventListener(type, listener, capture);
      listening = [];
    },
  };
}
