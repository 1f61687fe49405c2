import { describe, expect, it, vi } from "vitest";
import { runInOrder } from "./openingSequence";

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

    const done = runInOrder([first, failing, last], log);
    await Promise.resolve();
    expect(events).toEqual(["first started"]);
    releaseFirst();
    await done;
    expect(events).toEqual(["first started", "first ended", "failing started", "last started"]);
    expect(log).toHaveBeenCalledWith(expect.any(String), new Error("load failed"));
  });

  it("treats a step that does nothing (a card without a load) as ended at once", async () => {
    const seen: number[] = [];
    await runInOrder([() => undefined, () => seen.push(2)], vi.fn());
    expect(seen).toEqual([2]);
  });
});
