// @vitest-environment node
import { afterEach, describe, expect, test, vi } from "vitest";
import type { MarkdownReply } from "./markdownProtocol";
import { MarkdownTimeUp, renderMarkdownInWorker, type MarkdownWorker } from "./workerMarkdown";

/** A worker that answers only when told to, and tells whether it was ended. */
function heldWorker() {
  const listeners: Record<string, ((event: never) => void)[]> = { message: [], error: [] };
  let terminated = false;
  const worker: MarkdownWorker = {
    postMessage: () => {},
    addEventListener: (type: string, listener: (event: never) => void) => listeners[type].push(listener),
    terminate: () => void (terminated = true),
  };
  const emit = (type: string, event: unknown) =>
    listeners[type].forEach((listener) => listener(event as never));
  return {
    worker,
    reply: (data: MarkdownReply) => emit("message", { data }),
    breakDown: () => emit("error", new Event("error")),
    isTerminated: () => terminated,
  };
}

function render(worker: MarkdownWorker | (() => never), signal = new AbortController().signal) {
  const onPage = vi.fn(async (text: string) => [`page:${text}`]);
  const result = renderMarkdownInWorker({
    text: "# T",
    signal,
    timeLimitMs: 1000,
    createWorker: typeof worker === "function" ? worker : () => worker,
    onPage,
  });
  return { result, onPage };
}

async function collect(stream: AsyncIterable<string> | null): Promise<string[]> {
  const parts: string[] = [];
  for await (const part of stream!) parts.push(part);
  return parts;
}

afterEach(() => vi.useRealTimers());

describe("Markdown rendered in a worker", () => {
  test("the stream is there with the first part and takes the rest as they come", async () => {
    const held = heldWorker();
    const { result, onPage } = render(held.worker);
    held.reply({ type: "part", html: "<h1>T</h1>" });
    const stream = (await result)![Symbol.asyncIterator]();
    await expect(stream.next()).resolves.toEqual({ value: "<h1>T</h1>", done: false });
    const next = stream.next();
    held.reply({ type: "part", html: "<p>u</p>" });
    await expect(next).resolves.toEqual({ value: "<p>u</p>", done: false });
    expect(held.isTerminated()).toBe(false);
    held.reply({ type: "done" });
    await expect(stream.next()).resolves.toMatchObject({ done: true });
    expect(held.isTerminated()).toBe(true);
    expect(onPage).not.toHaveBeenCalled();
  });

  test("a worker over its time before any part is ended and the document shows as text", async () => {
    vi.useFakeTimers();
    const held = heldWorker();
    const { result } = render(held.worker);
    await vi.advanceTimersByTimeAsync(999);
    expect(held.isTerminated()).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(result).resolves.toBeNull();
    expect(held.isTerminated()).toBe(true);
  });

  test("a worker over its time after its first parts ends the stream with the time-up", async () => {
    vi.useFakeTimers();
    const held = heldWorker();
    const { result } = render(held.worker);
    held.reply({ type: "part", html: "<h1>T</h1>" });
    const parts: string[] = [];
    const read = (async () => {
      for await (const part of (await result)!) parts.push(part);
    })();
    const outcome = expect(read).rejects.toBeInstanceOf(MarkdownTimeUp);
    await vi.advanceTimersByTimeAsync(1000);
    await outcome;
    expect(parts).toEqual(["<h1>T</h1>"]);
    expect(held.isTerminated()).toBe(true);
  });

  test.each([
    ["before the first part", false],
    ["while the parts come", true],
  ])("closing the preview %s ends the worker", async (_, started) => {
    const held = heldWorker();
    const abort = new AbortController();
    const { result } = render(held.worker, abort.signal);
    if (started) held.reply({ type: "part", html: "<h1>T</h1>" });
    const read = result.then(collect);
    await Promise.resolve();
    abort.abort();
    await expect(read).rejects.toMatchObject({ name: "AbortError" });
    expect(held.isTerminated()).toBe(true);
  });

  test("a stream left early ends the worker", async () => {
    const held = heldWorker();
    const { result } = render(held.worker);
    held.reply({ type: "part", html: "<h1>T</h1>" });
    for await (const part of (await result)!) {
      expect(part).toBe("<h1>T</h1>");
      break;
    }
    expect(held.isTerminated()).toBe(true);
  });

  test.each([
    [
      "cannot start",
      () => (): never => {
        throw new Error("no workers");
      },
    ],
    [
      "breaks down",
      () => {
        const held = heldWorker();
        queueMicrotask(held.breakDown);
        return held.worker;
      },
    ],
  ])("a worker that %s leaves the rendering to the page", async (_, make) => {
    const { result, onPage } = render(make());
    await expect(result.then(collect)).resolves.toEqual(["page:# T"]);
    expect(onPage).toHaveBeenCalledOnce();
  });

  test.each([
    ["before the first part", false],
    ["after the first part", true],
  ])("a parser failure %s is the preview's failure", async (_, started) => {
    const held = heldWorker();
    const { result } = render(held.worker);
    if (started) held.reply({ type: "part", html: "<h1>T</h1>" });
    held.reply({ type: "failed", message: "bad input" });
    await expect(result.then(collect)).rejects.toThrow("bad input");
  });
});
