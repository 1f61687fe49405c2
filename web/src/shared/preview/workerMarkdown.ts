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

/** A document's HTML parts in order, each as soon as it is made. */
export type MarkdownStream = AsyncIterable<string>;

/** The worker ran out of its time after the document had begun to show. */
export class MarkdownTimeUp extends Error {
  constructor() {
    super("The Markdown document took too long to render");
    this.name = "MarkdownTimeUp";
  }
}

function aborted(): DOMException {
  return new DOMException("The preview was closed", "AbortError");
}

async function* streamOf(parts: readonly string[]): MarkdownStream {
  yield* parts;
}

/**
 * A Markdown document's HTML parts, rendered by a worker of its own and handed on as they come:
 * the stream is there with the first part. `null` when the worker took longer than its time
 * before any part: it is then ended, and the page never waits on the parser. A worker out of time
 * later ends the stream with `MarkdownTimeUp`; an abort, or the stream left early, ends the
 * worker too.
 */
export function renderMarkdownInWorker({
  text,
  signal,
  timeLimitMs,
  createWorker,
  onPage,
}: WorkerMarkdownOptions): Promise<MarkdownStream | null> {
  if (signal.aborted) return Promise.reject(aborted());
  let worker: MarkdownWorker;
  try {
    worker = createWorker();
  } catch {
    return onPage(text).then(streamOf);
  }
  return new Promise<MarkdownStream | null>((resolve, reject) => {
    const parts: string[] = [];
    let taken = 0;
    let done = false;
    let failure: unknown;
    let started = false;
    let wake: (() => void) | undefined;

    const end = () => {
      clearTimeout(timer);
      worker.terminate();
      signal.removeEventListener("abort", onAbort);
    };
    const fail = (error: unknown) => {
      end();
      if (!started) return reject(error);
      failure = error;
      wake?.();
    };
    const onAbort = () => fail(aborted());

    async function* stream(): MarkdownStream {
      try {
        for (;;) {
          if (taken < parts.length) yield parts[taken++];
          else if (failure !== undefined) throw failure;
          else if (done) return;
          else await new Promise<void>((resume) => (wake = resume));
        }
      } finally {
        end();
      }
    }
    const start = () => {
      if (started) return;
      started = true;
      resolve(stream());
    };

    const timer = setTimeout(() => {
      if (started) return fail(new MarkdownTimeUp());
      end();
      resolve(null);
    }, timeLimitMs);
    signal.addEventListener("abort", onAbort);
    worker.addEventListener("message", ({ data }) => {
      if (data.type === "failed") return fail(new Error(data.message));
      if (data.type === "part") parts.push(data.html);
      else {
        done = true;
        end();
      }
      wake?.();
      start();
    });
    worker.addEventListener("error", () => {
      if (started) return fail(new Error("The Markdown worker stopped"));
      end();
      onPage(text).then(streamOf).then(resolve, reject);
    });
    worker.postMessage({ text });
  });
}
