import { describe, expect, it } from "vitest";
import { createRequestQueue } from "./requestQueue";

interface Held {
  settle: (ok: boolean) => void;
}

function heldTask(started: string[], name: string, held: Map<string, Held>) {
  return () =>
    new Promise<string>((resolve, reject) => {
      started.push(name);
      held.set(name, { settle: (ok) => (ok ? resolve(name) : reject(new Error(name))) });
    });
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("createRequestQueue", () => {
  it("runs at most `limit` tasks at once, in the order they came, a failure freeing its place too", async () => {
    const queue = createRequestQueue(2);
    const started: string[] = [];
    const held = new Map<string, Held>();
    const results = ["a", "b", "c", "d"].map((name) =>
      queue.run(heldTask(started, name, held)).catch((error: Error) => `failed ${error.message}`),
    );
    expect(started).toEqual(["a", "b"]);
    expect([queue.active, queue.waiting]).toEqual([2, 2]);
    held.get("b")!.settle(false);
    await flush();
    expect(started).toEqual(["a", "b", "c"]);
    held.get("a")!.settle(true);
    await flush();
    held.get("c")!.settle(true);
    held.get("d")!.settle(true);
    expect(await Promise.all(results)).toEqual(["a", "failed b", "c", "d"]);
    expect([queue.active, queue.waiting]).toEqual([0, 0]);
  });

  it("never starts a waiting task whose signal aborts, and rejects it with the signal's reason", async () => {
    const queue = createRequestQueue(1);
    const started: string[] = [];
    const held = new Map<string, Held>();
    const first = queue.run(heldTask(started, "first", held));
    const controller = new AbortController();
    const cancelled = queue.run(heldTask(started, "cancelled", held), controller.signal);
    const after = queue.run(heldTask(started, "after", held));
    controller.abort(new DOMException("newer window", "AbortError"));
    await expect(cancelled).rejects.toMatchObject({ name: "AbortError" });
    held.get("first")!.settle(true);
    await first;
    await flush();
    expect(started).toEqual(["first", "after"]);
    held.get("after")!.settle(true);
    await after;
  });

  it("refuses a task whose signal has already aborted without taking a place", async () => {
    const queue = createRequestQueue(1);
    const controller = new AbortController();
    controller.abort(new Error("gone"));
    let ran = false;
    await expect(
      queue.run(async () => {
        ran = true;
      }, controller.signal),
    ).rejects.toThrow("gone");
    expect([ran, queue.active, queue.waiting]).toEqual([false, 0, 0]);
  });
});
