import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { runInOrder } from "./openingSequence";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("runInOrder", () => {
  it("starts each step only after the one before has ended, and goes on after a failure", async () => {
    const events: string[] = [];
    let releaseFirst!: () => void;
    const first = () =>
      new Promise<void>((resolve) => {
        events.push("first started");
        releaseFirst = () => {
          events.push("first ended");
          resolve();
        };
      });
    const failing = () => {
      events.push("failing started");
      return Promise.reject(new Error("load failed"));
    };
    const last = () => events.push("last started");
    const log = vi.fn();

    const done = runInOrder([first, failing, last], log, 1000);
    await vi.advanceTimersByTimeAsync(999);
    expect(events).toEqual(["first started"]);
    releaseFirst();
    await done;
    expect(events).toEqual(["first started", "first ended", "failing started", "last started"]);
    expect(log).toHaveBeenCalledWith(expect.any(String), new Error("load failed"));
  });

  it("starts the next step after the grace when one never ends, and still waits for it", async () => {
    const events: string[] = [];
    let finished = false;
    const done = runInOrder(
      [() => new Promise(() => events.push("hung")), () => events.push("next"), () => events.push("last")],
      vi.fn(),
      1000,
    ).then(() => (finished = true));
    await vi.advanceTimersByTimeAsync(999);
    expect(events).toEqual(["hung"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(events).toEqual(["hung", "next", "last"]);
    expect(finished).toBe(false);
    void done;
  });

  it("treats a step that does nothing (a card without a load) as ended at once", async () => {
    const seen: number[] = [];
    await runInOrder([() => undefined, () => seen.push(2)], vi.fn());
    expect(seen).toEqual([2]);
  });
});
