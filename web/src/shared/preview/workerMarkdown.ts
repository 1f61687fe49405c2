import type { MarkdownReply, MarkdownRequest } from "./markdownProtocol";

/** What the page needs of a worker (a stand-in runs the worker's side in tests). */
export interface MarkdownWorker {
  postMessage(request: MarkdownRequest): void;
  addEventListener(type: "message", listener: (event: MessageEvent<MarkdownReply>) => void): void;
  addEventListener(type: "error", listener: (event: Event) => void): void;
  terminate(): void;
}

export interface WorkerMarkdownOptions {
  text: string;
  signal: AbortSignal;
  /** Time the worker may take before the document shows as its text instead. */
  timeLimitMs: number;
  /** Starts a worker for this one document. */
  createWorker(): MarkdownWorker;
  /** Renders on the page when no worker can run (no support, its script not served). */
  onPage(text: string): Promise<string[]>;
}

function aborted(): DOMException {
  return new DOMException("The preview was closed", "AbortError");
}

/**
 * A Markdown document's HTML in parts, rendered by a worker of its own, or `null` when the worker
 * took longer than its time: it is then ended, and the page never waits on the parser. An abort
 * ends the worker too.
 */
export function renderMarkdownInWorker({
  text,
  signal,
  timeLimitMs,
  createWorker,
  onPage,
}: WorkerMarkdownOptions): Promise<string[] | null> {
  if (signal.aborted) return Promise.reject(aborted());
  let worker: MarkdownWorker;
  try {
    worker = createWorker();
  } catch {
    return onPage(text);
  }
  return new Promise<string[] | null>((resolve, reject) => {
    const end = () => {
      clearTimeout(timer);
      worker.terminate();
      signal.removeEventListener("abort", onAbort);
    };
    const onAbort = () => {
      end();
      reject(aborted());
    };
    const timer = setTimeout(() => {
      end();
      resolve(null);
    }, timeLimitMs);
    signal.addEventListener("abort", onAbort);
    worker.addEventListener("message", ({ data }) => {
      end();
      if (data.type === "parts") resolve(data.parts);
      else reject(new Error(data.message));
    });
    worker.addEventListener("error", () => {
      end();
      onPage(text).then(resolve, reject);
    });
    worker.postMessage({ text });
  });
}
