import { readText, type IndexedText, type ReadTextOptions } from "./readText";
import type { TextFetchReply, TextFetchRequest } from "./textFetchProtocol";

/** What the page needs of a worker (a message port stands in for one in tests). */
export interface TextFetchWorker {
  postMessage(request: TextFetchRequest): void;
  addEventListener(type: "message", listener: (event: MessageEvent<TextFetchReply>) => void): void;
  addEventListener(type: "error", listener: (event: Event) => void): void;
  terminate(): void;
}

export interface WorkerTextFetchOptions {
  request: TextFetchRequest;
  signal: AbortSignal;
  /** How the page decodes the parts, as it does a body it fetched itself. */
  decoding: ReadTextOptions;
  /** Starts a worker for this one file. */
  createWorker(): TextFetchWorker;
  /** Reads the file on the page when no worker can run (no support, its script not served). */
  onPage(): Promise<IndexedText>;
}

/**
 * The stream the worker's parts are fed into, made apart from the fetch's own closures. Made beside
 * them, its source shared their scope, and in WebKit each text preview's whole file (its text and
 * rows, through the fetch's settled promise) stayed in the page for the session: what the engine
 * keeps of a stream's source outlives the stream.
 */
function partStream(): {
  stream: ReadableStream<Uint8Array>;
  body: ReadableStreamDefaultController<Uint8Array>;
} {
  let body: ReadableStreamDefaultController<Uint8Array> | undefined;
  const stream = new ReadableStream<Uint8Array>({ start: (controller) => void (body = controller) });
  return { stream, body: body! };
}

/** The headers of the body rebuilt from the worker's parts: what decoding reads of the reply. */
function replyHeaders(contentType: string | null): Record<string, string> {
  return contentType === null ? {} : { "content-type": contentType };
}

function aborted(): DOMException {
  return new DOMException("The preview was closed", "AbortError");
}

/**
 * A file's text and rows: a worker of its own receives the body and hands its parts over as they
 * arrive, and the page decodes and indexes them as it does a body it fetched itself. An abort ends
 * the worker, and with it the download. A worker that cannot start hands the file to the page
 * before it has asked for anything, so the file is still fetched once.
 */
export function fetchTextInWorker({
  request,
  signal,
  decoding,
  createWorker,
  onPage,
}: WorkerTextFetchOptions): Promise<IndexedText> {
  if (signal.aborted) return Promise.reject(aborted());
  let worker: TextFetchWorker;
  try {
    worker = createWorker();
  } catch {
    return onPage();
  }
  return new Promise<IndexedText>((resolve, reject) => {
    let heard = false;
    let finished = false;
    const { stream, body } = partStream();
    const finish = (failure?: Error) => {
      if (finished) return;
      finished = true;
      worker.terminate();
      signal.removeEventListener("abort", onAbort);
      if (!failure) return body.close();
      body.error(failure);
      reject(failure);
    };
    const onAbort = () => finish(aborted());
    signal.addEventListener("abort", onAbort);
    worker.addEventListener("message", ({ data }) => {
      heard = true;
      if (finished) return;
      if (data.type === "status") {
        if (!data.ok) finish(new Error(`HTTP ${data.status}`));
        else resolve(readText(new Response(stream, { headers: replyHeaders(data.contentType) }), decoding));
      } else if (data.type === "part") body.enqueue(new Uint8Array(data.bytes));
      else if (data.type === "end") finish();
      else finish(new Error(data.message));
    });
    // A worker whose script cannot load or run reports it here, before it has fetched anything;
    // one that breaks down later ends the preview as failed (an empty reason reads as the
    // preview's own failure text).
    worker.addEventListener("error", (event) => {
      if (finished) return;
      if (heard) return finish(new Error((event as ErrorEvent).message ?? ""));
      finished = true;
      worker.terminate();
      signal.removeEventListener("abort", onAbort);
      onPage().then(resolve, reject);
    });
    worker.postMessage(request);
  });
}
