// @vitest-environment node
import { afterEach, describe, expect, test, vi } from "vitest";
import { getBareHighlighter } from "./highlighter";
import { createHighlightJobs } from "./highlightJobs";
import type { HighlightReply, HighlightRequest, PlainToken } from "./highlightProtocol";
import { nextTask } from "./nextTask";
import { createWorkerHighlight, type HighlightOptions, type HighlightWorker } from "./workerHighlight";

afterEach(() => vi.restoreAllMocks());

/** The worker's side run in this process, every message cloned as it would be between threads. */
function workerInProcess() {
  const listeners: {
    message: ((event: MessageEvent<HighlightReply>) => void)[];
    error: ((event: Event) => void)[];
  } = {
    message: [],
    error: [],
  };
  const replies: HighlightReply[] = [];
  const handled: Promise<void>[] = [];
  const handle = createHighlightJobs({
    post: (reply) => {
      replies.push(reply);
      const data = structuredClone(reply);
      void nextTask().then(() => listeners.message.forEach((listener) => listener({ data } as MessageEvent)));
    },
    highlighter: getBareHighlighter,
    sliceMs: 0.01,
  });
  const worker: HighlightWorker = {
    postMessage: (request: HighlightRequest) => {
      const data = structuredClone(request);
      // Between threads a message waits its turn among the worker's own tasks, as here.
      handled.push(nextTask().then(() => handle(data)));
    },
    addEventListener: (type: "message" | "error", listener: never) => listeners[type].push(listener),
  };
  return {
    worker,
    replies,
    /** Resolves once every request sent so far is handled. */
    idle: () => Promise.all(handled),
    failToStart: () => listeners.error.forEach((listener) => listener(new Event("error"))),
  };
}

function options(rows: string[], language: string, overrides: Partial<HighlightOptions> = {}) {
  const slices: { first: number; tokens: PlainToken[][] }[] = [];
  const all: HighlightOptions = {
    count: rows.length,
    rowText: (row) => rows[row],
    language,
    dark: false,
    isCurrent: () => true,
    onSlice: (first, tokens) => slices.push({ first, tokens }),
    ...overrides,
  };
  return { all, slices };
}

const source = [
  "/* opened here",
  ...Array.from({ length: 200 }, (_, i) => `const inside${i} = "<b>${i}</b>";`),
  "*/",
  "const after = 1;",
];

describe("highlighting in the worker", () => {
  test("every row comes back in order as plain tokens, its text whole, the grammar carried across slices", async () => {
    const { worker } = workerInProcess();
    const fallback = vi.fn();
    const highlight = createWorkerHighlight({ createWorker: () => worker, fallback });
    const { all, slices } = options(source, "javascript");

    await expect(highlight(all)).resolves.toBe(true);
    expect(fallback).not.toHaveBeenCalled();
    expect(slices.length).toBeGreaterThan(2);
    const rows = slices.flatMap((slice) => slice.tokens);
    expect(slices.map((slice) => slice.first)).toEqual(
      slices.map((_, i) => slices.slice(0, i).reduce((sum, slice) => sum + slice.tokens.length, 0)),
    );
    expect(rows.map((tokens) => tokens.map((token) => token.content).join(""))).toEqual(source);
    for (const token of rows.flat()) {
      expect(
        Object.keys(token).every((key) => ["content", "color", "bgColor", "fontStyle"].includes(key)),
      ).toBe(true);
    }
    const comment = rows[0][0].color;
    expect(rows[150].map((token) => token.color)).toEqual([comment]);
    expect(rows.at(-1)!.some((token) => token.color !== comment)).toBe(true);
  });

  test("the worker loads only the grammar a text needs", async () => {
    const { worker } = workerInProcess();
    const highlight = createWorkerHighlight({ createWorker: () => worker, fallback: vi.fn() });
    await highlight(options(["fun main() = 1"], "kotlin").all);
    const loaded = (await getBareHighlighter())!.getLoadedLanguages();
    expect(loaded).toContain("kotlin");
    expect(loaded).not.toContain("haskell");
  });

  test("the first line of a grammar's first text is highlighted whole", async () => {
    const { worker } = workerInProcess();
    const highlight = createWorkerHighlight({ createWorker: () => worker, fallback: vi.fn() });
    const { all, slices } = options(["const first = 1;", "const second = 2;"], "typescript");
    await highlight(all);
    const [first, second] = slices[0].tokens.map((tokens) => tokens.map((token) => token.content));
    expect(first).toEqual(second.map((content) => content.replace("second", "first").replace("2", "1")));
    expect(first.length).toBeGreaterThan(3);
  });

  test("a text no longer current is cancelled: the worker stops and its later tokens never arrive", async () => {
    const { worker, replies, idle } = workerInProcess();
    const highlight = createWorkerHighlight({ createWorker: () => worker, fallback: vi.fn() });
    let current = true;
    const { all, slices } = options(source, "javascript", {
      onSlice: (first, tokens) => {
        slices.push({ first, tokens });
        current = false;
      },
      isCurrent: () => current,
    });
    await highlight(all);
    await idle();
    expect(slices).toHaveLength(1);
    // The worker sees the cancel within a slice or two; finishing would take some 160 slices.
    expect(replies.length).toBeLessThan(10);
    expect(replies.some((reply) => reply.type === "done")).toBe(false);
  });

  test("a language that cannot be loaded fails the text, so it stays unhighlighted", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { worker } = workerInProcess();
    const highlight = createWorkerHighlight({ createWorker: () => worker, fallback: vi.fn() });
    await expect(highlight(options(["<b>x</b>"], "no-such-language").all)).rejects.toThrow();
  });

  test("a worker that cannot be made, or whose script fails to load, leaves every text to the page's slices", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const silent = workerInProcess();
    const cases: [string, () => HighlightWorker, () => void][] = [
      [
        "not made",
        () => {
          throw new ReferenceError("Worker is not defined");
        },
        () => {},
      ],
      // A worker whose script never ran answers nothing and reports an error instead.
      ["not loaded", () => ({ ...silent.worker, postMessage: () => {} }), silent.failToStart],
    ];
    for (const [name, createWorker, failToStart] of cases) {
      const fallback = vi.fn().mockResolvedValue(true);
      const highlight = createWorkerHighlight({ createWorker, fallback });
      const first = highlight(options(["a"], "javascript").all);
      failToStart();
      await expect(first, name).resolves.toBe(true);
      await expect(highlight(options(["b"], "javascript").all), name).resolves.toBe(true);
      expect(fallback, name).toHaveBeenCalledTimes(2);
    }
  });
});
