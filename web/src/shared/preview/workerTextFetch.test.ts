// @vitest-environment node
import { describe, expect, test, vi } from "vitest";
import { nextTask } from "./nextTask";
import { rowText } from "./textRows";
import { fetchTextJob } from "./textFetchJob";
import type { TextFetchReply, TextFetchRequest } from "./textFetchProtocol";
import { fetchTextInWorker, type TextFetchWorker } from "./workerTextFetch";

/** A body sent in the given parts, each a task after the one before, as a network would. */
function partedBody(parts: string[]): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  let next = 0;
  return new ReadableStream<Uint8Array>({
    async pull(controller) {
      await nextTask();
      if (next < parts.length) controller.enqueue(encoder.encode(parts[next++]));
      else controller.close();
    },
  });
}

/** The worker's side run in this process, each message cloned (parts moved) as between threads. */
function workerInProcess(fetchFile: typeof fetch, { failsToLoad = false } = {}) {
  const listeners = {
    message: [] as ((event: MessageEvent) => void)[],
    error: [] as ((event: Event) => void)[],
  };
  const requests: TextFetchRequest[] = [];
  let terminated = false;
  const worker: TextFetchWorker = {
    postMessage: (request) => {
      requests.push(structuredClone(request));
      if (failsToLoad) {
        void nextTask().then(() => listeners.error.forEach((listener) => listener(new Event("error"))));
        return;
      }
      void fetchTextJob(
        request,
        (reply: TextFetchReply, transfer) => {
          if (terminated) return;
          const data = structuredClone(reply, { transfer });
          void nextTask().then(() =>
            listeners.message.forEach((listener) => listener({ data } as MessageEvent)),
          );
        },
        fetchFile,
      );
    },
    addEventListener: (type: "message" | "error", listener: never) => listeners[type].push(listener),
    terminate: () => void (terminated = true),
  };
  return { worker, requests, isTerminated: () => terminated };
}

const request: TextFetchRequest = {
  url: "http://server/api/download/a.log",
  headers: { Authorization: "t" },
};

describe("a preview's file received in a worker", () => {
  test("the parts become the text and its rows, also where a line or a character is cut between parts", async () => {
    const parts = ["first line\nsecond ", "line\r", "\nthird é", "\u00e9 line\n"];
    const fetchFile = vi.fn(async () => new Response(partedBody(parts))) as unknown as typeof fetch;
    const inProcess = workerInProcess(fetchFile);
    const onPage = vi.fn();
    const { text, rows } = await fetchTextInWorker({
      request,
      signal: new AbortController().signal,
      decoding: { locale: "en" },
      createWorker: () => inProcess.worker,
      onPage,
    });
    const shown = Array.from({ length: rows.count }, (_, row) => rowText(text, rows, row));
    expect(shown).toEqual(["first line", "second line", "third éé line", ""]);
    expect(fetchFile).toHaveBeenCalledWith(request.url, { headers: request.headers, redirect: "manual" });
    expect(onPage).not.toHaveBeenCalled();
    expect(inProcess.isTerminated()).toBe(true);
  });

  test.each([
    ["named by the reply's charset", "text/plain; charset=Shift_JIS", "zh", [0x93, 0xfa, 0x96, 0x7b], "日本"],
    ["unlabelled, in the language's usual encoding", "application/octet-stream", "zh", [0xd6, 0xd0], "中"],
  ])("a file %s is decoded on the page as a file it fetched itself", async (_, type, locale, file, shown) => {
    const fetchFile = (async () =>
      new Response(Uint8Array.from(file), { headers: { "content-type": type } })) as unknown as typeof fetch;
    const inProcess = workerInProcess(fetchFile);
    const { text } = await fetchTextInWorker({
      request,
      signal: new AbortController().signal,
      decoding: { locale },
      createWorker: () => inProcess.worker,
      onPage: vi.fn(),
    });
    expect(String(text)).toBe(shown);
  });

  test.each([
    ["a refused reply", async () => new Response("no", { status: 404 }), "HTTP 404"],
    [
      "a download that breaks off",
      async () => {
        throw new TypeError("Failed to fetch");
      },
      "Failed to fetch",
    ],
  ])("%s fails with the reason the page would give", async (_, fetchFile, message) => {
    const inProcess = workerInProcess(fetchFile as unknown as typeof fetch);
    await expect(
      fetchTextInWorker({
        request,
        signal: new AbortController().signal,
        decoding: { locale: "en" },
        createWorker: () => inProcess.worker,
        onPage: vi.fn(),
      }),
    ).rejects.toThrow(message);
    expect(inProcess.isTerminated()).toBe(true);
  });

  test("closing while the body arrives ends the worker and drops its later parts", async () => {
    const endless = new ReadableStream<Uint8Array>({
      async pull(controller) {
        await nextTask();
        controller.enqueue(new TextEncoder().encode("more\n"));
      },
    });
    const inProcess = workerInProcess((async () => new Response(endless)) as unknown as typeof fetch);
    const abort = new AbortController();
    const reading = fetchTextInWorker({
      request,
      signal: abort.signal,
      decoding: { locale: "en" },
      createWorker: () => inProcess.worker,
      onPage: vi.fn(),
    });
    for (let task = 0; task < 5; task++) await nextTask();
    abort.abort();
    await expect(reading).rejects.toMatchObject({ name: "AbortError" });
    expect(inProcess.isTerminated()).toBe(true);
  });

  test("a worker that breaks down while the body arrives fails the preview instead of leaving it loading", async () => {
    const listeners = {
      message: [] as ((event: MessageEvent) => void)[],
      error: [] as ((event: Event) => void)[],
    };
    const onPage = vi.fn();
    const reading = fetchTextInWorker({
      request,
      signal: new AbortController().signal,
      decoding: { locale: "en" },
      createWorker: () => ({
        postMessage: () => {
          void nextTask().then(() => {
            listeners.message.forEach((listener) =>
              listener({
                data: { type: "status", ok: true, status: 200, contentType: null },
              } as MessageEvent),
            );
            listeners.error.forEach((listener) => listener(new Event("error")));
          });
        },
        addEventListener: (type: "message" | "error", listener: never) => listeners[type].push(listener),
        terminate: () => {},
      }),
      onPage,
    });
    await expect(reading).rejects.toThrow();
    expect(onPage).not.toHaveBeenCalled();
  });

  test.each([
    ["cannot be made", true],
    ["cannot load its script", false],
  ])("a worker that %s leaves the file to the page, fetched once", async (_, throwsOnCreate) => {
    const inProcess = workerInProcess(vi.fn() as unknown as typeof fetch, { failsToLoad: true });
    const onPage = vi.fn(async () => ({ text: {}, rows: {} }) as never);
    await fetchTextInWorker({
      request,
      signal: new AbortController().signal,
      decoding: { locale: "en" },
      createWorker: () => {
        if (throwsOnCreate) throw new Error("no workers here");
        return inProcess.worker;
      },
      onPage,
    });
    expect(onPage).toHaveBeenCalledTimes(1);
  });
});
