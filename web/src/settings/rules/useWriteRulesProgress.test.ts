import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { effectScope } from "vue";
import { useWriteRulesProgress } from "./useWriteRulesProgress";
import type { WriteRulesProgress } from "./writeProgress";

const TEXTS: Record<string, string> = {
  "progress.title": "Content Rules Update Progress",
  "progress.error": "Error",
  "search.passwordChangeFailed": "Failed to change password",
  "search.updateInProgress": "Content rules update is already in progress. Please wait...",
};

const json = (body: unknown, status = 200, statusText = "OK") =>
  new Response(JSON.stringify(body), { status, statusText, headers: { "Content-Type": "application/json" } });

interface Deferred {
  resolve: (response: Response) => void;
  reject: (error: Error) => void;
}

/** The card's composable with a scripted server: each call waits until the test answers it. */
function harness() {
  const polls: Deferred[] = [];
  const writes: Deferred[] = [];
  const writeSignals: AbortSignal[] = [];
  const calls: string[] = [];
  const pending = (into: Deferred[], name: string) => () =>
    new Promise<Response>((resolve, reject) => {
      calls.push(name);
      into.push({ resolve, reject });
    });
  const showError = vi.fn();
  const showWarning = vi.fn();
  const signOut = vi.fn();
  const log = vi.fn();
  const scope = effectScope();
  const writer = scope.run(() =>
    useWriteRulesProgress({
      writeRules: (signal) => {
        writeSignals.push(signal);
        // Rejects as fetch does when its signal aborts.
        signal.addEventListener("abort", () => writes.at(-1)?.reject(signal.reason));
        return pending(writes, "write")();
      },
      fetchProgress: pending(polls, "poll"),
      t: (key) => TEXTS[key] ?? key,
      showError,
      showWarning,
      signOut,
      log,
    }),
  )!;
  return { writer, polls, writes, writeSignals, calls, showError, showWarning, signOut, scope };
}

const nowSeconds = () => Date.now() / 1000;
const running = (over: WriteRulesProgress = {}): WriteRulesProgress => ({
  is_running: true,
  start_time: nowSeconds(),
  total_file_count: 100,
  current_file_count: 10,
  message: "Indexing",
  ...over,
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-03-01T10:00:00Z"));
});
afterEach(() => vi.useRealTimers());

describe("polling a write run", () => {
  it("polls before the write and every second, ignores the earlier run and stops at the final reply", async () => {
    const { writer, polls, writes, calls } = harness();
    void writer.updateContentRules();
    expect(calls).toEqual(["poll", "write"]);
    polls[0].resolve(json({ is_running: false, start_time: nowSeconds() - 3600, message: "old" }));
    writes[0].resolve(json({}));
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress).toMatchObject({ isRunning: true, message: "Content Rules Update Progress" });

    await vi.advanceTimersByTimeAsync(1000);
    expect(polls).toHaveLength(2);
    polls[1].resolve(json(running({ current_file_count: 30 })));
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress).toMatchObject({ percentage: 30, currentFileCount: 30, message: "Indexing" });

    await vi.advanceTimersByTimeAsync(1000);
    polls[2].resolve(json(running({ is_running: false, current_file_count: 100, message: "Done" })));
    await vi.advanceTimersByTimeAsync(5000);
    expect(polls).toHaveLength(3);
    expect(writer.progress).toMatchObject({
      isRunning: false,
      isError: false,
      percentage: 100,
      message: "Done",
    });
  });

  it("a late running reply after the final one neither reopens the run nor restarts polling", async () => {
    const { writer, polls, writes } = harness();
    void writer.updateContentRules();
    writes[0].resolve(json({}));
    await vi.advanceTimersByTimeAsync(1000);
    expect(polls).toHaveLength(2);
    polls[1].resolve(json(running({ is_running: false, current_file_count: 100 })));
    await vi.advanceTimersByTimeAsync(0);
    polls[0].resolve(json(running({ current_file_count: 5 })));
    await vi.advanceTimersByTimeAsync(3000);
    expect(writer.progress).toMatchObject({ isRunning: false, percentage: 100, currentFileCount: 100 });
    expect(polls).toHaveLength(2);
  });

  it("an older reply overtaken by a newer one does not move the counts back", async () => {
    const { writer, polls } = harness();
    void writer.updateContentRules();
    await vi.advanceTimersByTimeAsync(1000);
    polls[1].resolve(json(running({ current_file_count: 60 })));
    await vi.advanceTimersByTimeAsync(0);
    polls[0].resolve(json(running({ current_file_count: 20 })));
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress.currentFileCount).toBe(60);
  });

  it("backs off after failures, a good reply resets the count, five in a row end in the error state", async () => {
    const { writer, polls, showError } = harness();
    void writer.updateContentRules();
    const fail = (index: number) => polls[index].resolve(json({}, 503, "Service Unavailable"));
    fail(0);
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress.consecutiveErrors).toBe(1);
    // At 1 s both the timer's poll and the first extra poll go out.
    await vi.advanceTimersByTimeAsync(1000);
    expect(polls).toHaveLength(3);
    fail(1);
    fail(2);
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress.consecutiveErrors).toBe(3);
    polls.splice(0);
    // Extra polls 2 s and 4 s after the second and third failures, on top of the timer's at 2, 3, 4 and 5 s.
    await vi.advanceTimersByTimeAsync(4000);
    expect(polls).toHaveLength(6);
    polls[0].resolve(json(running()));
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress.consecutiveErrors).toBe(0);

    for (let failure = 1; failure <= 5; failure++) {
      polls[failure].resolve(json({}, 503, "Service Unavailable"));
      await vi.advanceTimersByTimeAsync(0);
    }
    expect(writer.progress).toMatchObject({
      isRunning: false,
      isError: true,
      message: "Error: HTTP 503: Service Unavailable",
    });
    const sent = polls.length;
    await vi.advanceTimersByTimeAsync(20000);
    expect(polls).toHaveLength(sent);
    expect(showError).not.toHaveBeenCalled();
  });

  it("a connection failure or an unreadable reply counts as a failed poll with its own text", async () => {
    const { writer, polls } = harness();
    void writer.updateContentRules();
    polls[0].reject(new TypeError("Failed to fetch"));
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress.consecutiveErrors).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    polls[1].resolve(new Response("<html>", { status: 200 }));
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress.consecutiveErrors).toBe(2);
  });

  it("five poll replies in a row that say nothing about the run end in the error state", async () => {
    const { writer, polls, showError } = harness();
    void writer.updateContentRules();
    const odd = [
      null,
      [],
      "running",
      { start_time: nowSeconds() },
      { is_running: "yes", current_file_count: 5 },
    ];
    for (const [index, body] of odd.entries()) {
      while (polls.length <= index) await vi.advanceTimersByTimeAsync(1000);
      polls[index].resolve(json(body));
      await vi.advanceTimersByTimeAsync(0);
    }
    expect(writer.progress).toMatchObject({
      isRunning: false,
      isError: true,
      percentage: 0,
      message: "Error: the progress reply cannot be read",
    });
    expect(showError).not.toHaveBeenCalled();
  });

  it("a 401 poll stops polling and signs out at once", async () => {
    const { writer, polls, showError, signOut } = harness();
    void writer.updateContentRules();
    polls[0].resolve(json({ message: "Unauthorized" }, 401, "Unauthorized"));
    await vi.advanceTimersByTimeAsync(0);
    expect(showError).toHaveBeenCalledWith("Failed to change password");
    expect(signOut).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(5000);
    expect(polls).toHaveLength(1);
  });

  it("a second update while one runs only warns", async () => {
    const { writer, polls, writes, showWarning } = harness();
    void writer.updateContentRules();
    void writer.updateContentRules();
    expect(showWarning).toHaveBeenCalledWith("Content rules update is already in progress. Please wait...");
    expect([polls.length, writes.length]).toEqual([1, 1]);
  });
});

describe("a refused write", () => {
  const cases: {
    name: string;
    reply: () => Response | Error;
    message: string;
    toast: string;
    signsOut: boolean;
  }[] = [
    {
      name: "401",
      reply: () => json({ message: "Unauthorized" }, 401, "Unauthorized"),
      message: "Failed to change password",
      toast: "Failed to change password",
      signsOut: true,
    },
    {
      name: "400 without an error text",
      reply: () => new Response("not json", { status: 400, statusText: "Bad Request" }),
      message: "Failed to change password",
      toast: "Failed to change password",
      signsOut: true,
    },
    {
      name: "400 whose error text reads like the session's",
      reply: () => json({ error: "Failed to change password: rule 2" }, 400, "Bad Request"),
      message: "Failed to change password: rule 2",
      toast: "Error: Failed to change password: rule 2",
      signsOut: false,
    },
    {
      name: "500",
      reply: () => json({}, 500, "Internal Server Error"),
      message: "Error: 500 Internal Server Error",
      toast: "Error: Error: 500 Internal Server Error",
      signsOut: false,
    },
    {
      name: "connection failure",
      reply: () => new TypeError("Failed to fetch"),
      message: "Failed to fetch",
      toast: "Error: Failed to fetch",
      signsOut: false,
    },
  ];

  it.each(cases)("$name", async ({ reply, message, toast, signsOut }) => {
    const { writer, polls, writes, showError, signOut } = harness();
    void writer.updateContentRules();
    const answer = reply();
    if (answer instanceof Error) writes[0].reject(answer);
    else writes[0].resolve(answer);
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.progress).toMatchObject({ isRunning: false, isError: true, showModal: true, message });
    expect(showError).toHaveBeenCalledWith(toast);
    await vi.advanceTimersByTimeAsync(1999);
    expect(signOut).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(signOut).toHaveBeenCalledTimes(signsOut ? 1 : 0);
    expect(polls).toHaveLength(1);
  });
});

describe("leaving the view", () => {
  it("clears the poll timer, the extra polls and the delayed sign-out, and ignores replies still on the way", async () => {
    const { writer, polls, writes, scope, signOut, showError } = harness();
    void writer.updateContentRules();
    polls[0].resolve(json({}, 503, "Service Unavailable"));
    await vi.advanceTimersByTimeAsync(1000);
    writes[0].resolve(json({}, 401, "Unauthorized"));
    await vi.advanceTimersByTimeAsync(0);
    expect(showError).toHaveBeenCalledTimes(1);
    const sent = polls.length;
    scope.stop();
    polls.at(-1)!.resolve(json({}, 401, "Unauthorized"));
    await vi.advanceTimersByTimeAsync(30000);
    expect(polls).toHaveLength(sent);
    expect(signOut).not.toHaveBeenCalled();
    expect(showError).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("a write that outlasts the view or never answers", () => {
  it("goes on after the view is left: only the polls stop", async () => {
    const { writer, polls, writes, writeSignals, scope } = harness();
    void writer.updateContentRules();
    scope.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(writeSignals[0].aborted).toBe(false);
    expect(polls).toHaveLength(1);
    writes[0].resolve(json({}));
    await vi.advanceTimersByTimeAsync(0);
  });

  it("ends in the error state at the bound, so the dialog can be closed", async () => {
    const { writer, polls, showError } = harness();
    void writer.updateContentRules();
    polls[0].resolve(json(running({ start_time: nowSeconds() - 3600 })));
    await vi.advanceTimersByTimeAsync(29_999);
    expect(writer.progress.isRunning).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    const message = "No reply from the server within 30 s";
    expect(writer.progress).toMatchObject({ isRunning: false, isError: true, message });
    expect(showError).toHaveBeenCalledWith(`Error: ${message}`);
    const sent = polls.length;
    await vi.advanceTimersByTimeAsync(3000);
    expect(polls).toHaveLength(sent);
    writer.closeProgressDialog();
    expect(writer.progress.showModal).toBe(false);
  });
});
