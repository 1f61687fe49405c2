// @vitest-environment node
import { afterEach, describe, expect, test, vi } from "vitest";
import type { MarkdownReply } from "./markdownProtocol";
import { renderMarkdownInWorker, type MarkdownWorker } from "./workerMarkdown";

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

afterEach(() => vi.useRealTimers());

describe("Markdown rendered in a worker", () => {
  test("the worker's parts are the result, and it is ended", async () => {
    const held = heldWorker();
    const { result, onPage } = render(held.worker);
    held.reply({ type: "parts", parts: ["<h1>T</h1>"] });
    await expect(result).resolves.toEqual(["<h1>T</h1>"]);
    expect(held.isTerminated()).toBe(true);
    expect(onPage).not.toHaveBeenCalled();
  });

  test("a worker over its time is ended and the document shows as text", async () => {
    vi.useFakeTimers();
    const held = heldWorker();
    const { result } = render(held.worker);
    await vi.advanceTimersByTimeAsync(999);
    expect(held.isTerminated()).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(result).resolves.toBeNull();
    expect(held.isTerminated()).toBe(true);
  });

  test("closing the preview ends the worker", async () => {
    const held = heldWorker();
    const abort = new AbortController();
    const { result } = render(held.worker, abort.signal);
    abort.abort();
    await expect(result).rejects.toMatchObject({ name: "AbortError" });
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
    await expect(result).resolves.toEqual(["page:# T"]);
    expect(onPage).toHaveBeenCalledOnce();
  });

  test("a parser failure is the preview's failure", async () => {
    const held = heldWorker();
    const { result } = render(held.worker);
    held.reply({ type: "failed", message: "bad input" });
    await expect(result).rejects.toThrow("bad input");
  });
});
