import type { HighlightReply, HighlightRequest } from "./highlightProtocol";
import type { SlicedHighlightOptions } from "./slicedHighlight";

/** What the page needs of a worker (a message port stands in for one in tests). */
export interface HighlightWorker {
  postMessage(request: HighlightRequest): void;
  addEventListener(type: "message", listener: (event: MessageEvent<HighlightReply>) => void): void;
  addEventListener(type: "error", listener: (event: Event) => void): void;
  terminate?(): void;
}

export type HighlightOptions = Omit<SlicedHighlightOptions, "sliceMs" | "highlighter">;

export interface WorkerHighlightOptions {
  /** Starts the worker; called once, on the first text to highlight. */
  createWorker(): HighlightWorker;
  /** Highlights on the page, in slices, when the worker cannot run. */
  fallback(options: HighlightOptions): Promise<boolean>;
}

interface Job {
  options: HighlightOptions;
  settle(highlighted: boolean): void;
  fail(error: Error): void;
}

/**
 * Highlighting in a worker, with the page's sliced highlighting when the worker cannot start (no
 * worker support, its script not served). Resolves like the sliced path: false when there is no
 * highlighter, and fails when the highlighter cannot render the text. A text no longer current is
 * cancelled at its next slice and its later tokens are dropped.
 */
export function createWorkerHighlight({ createWorker, fallback }: WorkerHighlightOptions) {
  let worker: HighlightWorker | undefined;
  let broken = false;
  let nextJob = 0;
  const jobs = new Map<number, Job>();

  function giveUp(reason: unknown): void {
    if (broken) return;
    broken = true;
    console.warn("Highlighting on the page, the highlighting worker failed:", reason);
    worker?.terminate?.();
    const pending = [...jobs.values()];
    jobs.clear();
    for (const job of pending) fallback(job.options).then(job.settle, job.fail);
  }

  function onReply(reply: HighlightReply): void {
    const job = jobs.get(reply.job);
    if (!job) return;
    if (!job.options.isCurrent()) {
      jobs.delete(reply.job);
      worker?.postMessage({ type: "cancel", job: reply.job });
      job.settle(true);
    } else if (reply.type === "tokens") {
      job.options.onSlice(reply.first, reply.tokens, reply.colours);
    } else {
      jobs.delete(reply.job);
      if (reply.type === "done") job.settle(reply.highlighted);
      else job.fail(new Error(reply.message));
    }
  }

  function started(): HighlightWorker | undefined {
    if (worker || broken) return worker;
    try {
      worker = createWorker();
    } catch (error) {
      giveUp(error);
      return undefined;
    }
    worker.addEventListener("message", (event) => onReply(event.data));
    // A worker whose script cannot load or run reports it here; it never answers.
    worker.addEventListener("error", (event) => giveUp((event as ErrorEvent).message || event.type));
    return worker;
  }

  return function highlight(options: HighlightOptions): Promise<boolean> {
    const target = started();
    if (!target || broken) return fallback(options);
    const job = ++nextJob;
    const rows = Array.from({ length: options.count }, (_, row) => options.rowText(row));
    return new Promise<boolean>((settle, fail) => {
      jobs.set(job, { options, settle, fail });
      target.postMessage({ type: "highlight", job, rows, language: options.language, dark: options.dark });
    });
  };
}
