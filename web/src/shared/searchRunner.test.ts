import { afterEach, describe, expect, it, vi } from "vitest";
import { ref } from "vue";
import { ENDPOINTS } from "@/app/api";
import { stalledFetch } from "../../tests/unit/support/stalledFetch";
import { postSearchCall } from "./searchCall";
import { useSingleFlightSearch } from "./searchRunner";

interface Call<A> {
  args: A | undefined;
  signal: AbortSignal;
  resolve: () => void;
  reject: (error: unknown) => void;
}

/** A run function whose calls settle only when the test says so. */
function controllableRun<A>() {
  const calls: Call<A>[] = [];
  const run = (signal: AbortSignal, args: A | undefined) =>
    new Promise<void>((resolve, reject) => calls.push({ args, signal, resolve, reject }));
  return { calls, run };
}

const flush = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function abortError(): Error {
  const error = new Error("aborted");
  error.name = "AbortError";
  return error;
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("useSingleFlightSearch", () => {
  it("sends the first and the last of a burst, never the middle ones", async () => {
    const { calls, run } = controllableRun<string>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch("a");
    runner.triggerSearch("ab");
    runner.triggerSearch("abc");
    expect(calls.map((c) => c.args)).toEqual(["a"]);
    expect(runner.pendingSearch.value).toBe(true);

    calls[0].resolve();
    await flush();
    expect(calls.map((c) => c.args)).toEqual(["a", "abc"]);
    expect(runner.pendingSearch.value).toBe(false);
    calls[1].resolve();
    await flush();
    expect(calls).toHaveLength(2);
    expect(runner.isSearching.value).toBe(false);
  });

  it("lets a trigger without arguments replace a waiting window", async () => {
    const { calls, run } = controllableRun<{ start: number; end: number }>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch();
    runner.triggerSearch({ start: 10, end: 19 });
    runner.triggerSearch();
    calls[0].resolve();
    await flush();
    expect(calls).toHaveLength(2);
    expect(calls[1].args).toBeUndefined();
  });

  it("lets a run see, through the shared pending flag, that its reply is stale", async () => {
    const pending = ref(false);
    const shown: string[] = [];
    const replies: Array<() => void> = [];
    const runner = useSingleFlightSearch<string>(
      (_signal, query) =>
        new Promise<void>((resolve) =>
          replies.push(() => {
            if (!pending.value) shown.push(query!);
            resolve();
          }),
        ),
      { pendingSearchRef: pending },
    );
    runner.triggerSearch("old");
    runner.triggerSearch("new");
    expect(runner.pendingSearch).toBe(pending);
    replies[0]();
    await flush();
    replies[1]();
    await flush();
    expect(shown).toEqual(["new"]);
  });

  it("logs an ordinary failure and still sends the waiting trigger", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { calls, run } = controllableRun<number>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch(1);
    runner.triggerSearch(2);
    const failure = new Error("server down");
    calls[0].reject(failure);
    await flush();
    expect(log).toHaveBeenCalledWith("Search error:", failure);
    expect(calls.map((c) => c.args)).toEqual([1, 2]);
  });

  it("aborts on cancel, forgets the waiting trigger and ignores the late abort error", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { calls, run } = controllableRun<number>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch(1);
    runner.triggerSearch(2);
    runner.cancelSearch();
    expect(calls[0].signal.aborted).toBe(true);
    expect(runner.isSearching.value).toBe(false);
    expect(runner.pendingSearch.value).toBe(false);
    expect(runner.getController()).toBeNull();

    calls[0].reject(abortError());
    await flush();
    expect(calls).toHaveLength(1);
    expect(log).not.toHaveBeenCalled();
  });

  it("never lets a cancelled run settle a newer one", async () => {
    const { calls, run } = controllableRun<number>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch(1);
    runner.cancelSearch();
    runner.triggerSearch(2);
    runner.triggerSearch(3);

    calls[0].reject(abortError());
    await flush();
    expect(runner.isSearching.value).toBe(true);
    expect(runner.pendingSearch.value).toBe(true);
    expect(runner.getController()?.signal).toBe(calls[1].signal);
    expect(calls.map((c) => c.args)).toEqual([1, 2]);

    calls[1].resolve();
    await flush();
    expect(calls.map((c) => c.args)).toEqual([1, 2, 3]);
  });

  it("gives each run a fresh signal and exposes the controller only while running", async () => {
    const { calls, run } = controllableRun<void>();
    const runner = useSingleFlightSearch(run);
    expect(runner.getController()).toBeNull();
    runner.triggerSearch();
    expect(runner.getController()?.signal).toBe(calls[0].signal);
    calls[0].resolve();
    await flush();
    expect(runner.getController()).toBeNull();
    runner.triggerSearch();
    expect(calls[1].signal).not.toBe(calls[0].signal);
  });

  it("waits out the minimum interval and folds triggers arriving during the wait", async () => {
    vi.useFakeTimers();
    const { calls, run } = controllableRun<string>();
    const runner = useSingleFlightSearch(run, { minInterval: 300 });
    runner.triggerSearch("first");
    calls[0].resolve();
    await vi.advanceTimersByTimeAsync(100);

    runner.triggerSearch("second");
    runner.triggerSearch("third");
    expect(runner.getController()).toBeNull();
    await vi.advanceTimersByTimeAsync(199);
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.map((c) => c.args)).toEqual(["first", "second"]);
    calls[1].resolve();
    await vi.advanceTimersByTimeAsync(300);
    expect(calls.map((c) => c.args)).toEqual(["first", "second", "third"]);
  });
});

describe("useSingleFlightSearch with a server that stops answering", () => {
  it("aborts a run stalled for 2 s once a trigger waits and runs the latest trigger", async () => {
    vi.useFakeTimers();
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { calls, run } = controllableRun<string>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch("notes");
    await vi.advanceTimersByTimeAsync(500);
    runner.triggerSearch("pla");
    runner.triggerSearch("plan");
    await vi.advanceTimersByTimeAsync(2000 - 501);
    expect(calls).toHaveLength(1);
    expect(calls[0].signal.aborted).toBe(false);

    await vi.advanceTimersByTimeAsync(1);
    expect(calls[0].signal.aborted).toBe(true);
    expect(calls.map((c) => c.args)).toEqual(["notes", "plan"]);
    expect(runner.getController()?.signal).toBe(calls[1].signal);
    expect(runner.pendingSearch.value).toBe(false);

    // The given-up run settles late; it neither logs nor ends the run that replaced it.
    calls[0].reject(abortError());
    await vi.advanceTimersByTimeAsync(0);
    expect(log).not.toHaveBeenCalled();
    expect(runner.isSearching.value).toBe(true);
    calls[1].resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(runner.isSearching.value).toBe(false);
    expect(calls).toHaveLength(2);
  });

  it("lets a trigger that comes after the run stalled replace it at once", async () => {
    vi.useFakeTimers();
    const { calls, run } = controllableRun<number>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch(1);
    await vi.advanceTimersByTimeAsync(5000);
    expect(calls[0].signal.aborted).toBe(false);
    expect(runner.isSearching.value).toBe(true);

    runner.triggerSearch(2);
    expect(calls[0].signal.aborted).toBe(true);
    await Promise.resolve();
    expect(calls.map((c) => c.args)).toEqual([1, 2]);
    // A reply of the given-up run that still comes is ignored by the runner.
    calls[0].resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(runner.getController()?.signal).toBe(calls[1].signal);
  });

  it("never aborts runs that answer within 2 s while the user keeps typing", async () => {
    vi.useFakeTimers();
    const signals: AbortSignal[] = [];
    const answered: string[] = [];
    let inFlight = 0;
    let mostInFlight = 0;
    const runner = useSingleFlightSearch<string>(async (signal, text) => {
      signals.push(signal);
      mostInFlight = Math.max(mostInFlight, ++inFlight);
      await new Promise((resolve) => setTimeout(resolve, 2000 - 100));
      inFlight--;
      answered.push(text!);
    });
    let typed = "";
    for (let key = 0; key < 30; key++) {
      typed += "x";
      runner.triggerSearch(typed);
      await vi.advanceTimersByTimeAsync(200);
    }
    await vi.advanceTimersByTimeAsync(2 * 2000);
    expect(runner.isSearching.value).toBe(false);
    expect(signals.some((signal) => signal.aborted)).toBe(false);
    expect(mostInFlight).toBe(1);
    // A reply every 1.9 s over 6 s of typing: each shown in turn, the last one for the final text.
    expect(answered.length).toBe(signals.length);
    expect(answered.length).toBeGreaterThanOrEqual(4);
    expect(answered.at(-1)).toBe(typed);
  });

  it("forgets the stall watch of a cancelled run", async () => {
    vi.useFakeTimers();
    const { calls, run } = controllableRun<number>();
    const runner = useSingleFlightSearch(run);
    runner.triggerSearch(1);
    await vi.advanceTimersByTimeAsync(1500);
    runner.cancelSearch();
    runner.triggerSearch(2);
    runner.triggerSearch(3);
    // The first run's 2 s would be up now; the second run has been in flight only 0.6 s.
    await vi.advanceTimersByTimeAsync(600);
    expect(calls[1].signal.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(2000 - 600);
    expect(calls[1].signal.aborted).toBe(true);
    expect(calls.map((c) => c.args)).toEqual([1, 2, 3]);
  });

  it("ends a stalled run with nothing waiting by the 30 s search time-out", async () => {
    vi.useFakeTimers();
    const server = stalledFetch();
    vi.stubGlobal("fetch", server.fetch);
    const failures: string[] = [];
    const runner = useSingleFlightSearch<string>(async (signal, text) => {
      try {
        await postSearchCall(
          "http://server:1",
          ENDPOINTS.search,
          { search_content: text },
          {
            failureText: "Search failed",
            signal,
          },
        );
      } catch (error) {
        if ((error as Error).name !== "AbortError") failures.push((error as Error).message);
      }
    });
    runner.triggerSearch("notes");
    await vi.advanceTimersByTimeAsync(30_000 - 1);
    expect(runner.isSearching.value).toBe(true);
    expect(server.signals[0].aborted).toBe(false);
    expect(failures).toEqual([]);

    await vi.advanceTimersByTimeAsync(1);
    expect(failures).toEqual(["Search failed"]);
    expect(runner.isSearching.value).toBe(false);
    runner.triggerSearch("plan");
    expect(server.signals).toHaveLength(2);
  });
});
