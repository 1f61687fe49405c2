import { describe, expect, it } from "vitest";
import {
  acceptProgressReply,
  backoffDelayMs,
  barState,
  countPollError,
  durationText,
  readWriteRulesProgress,
  runningSeconds,
  startedProgress,
  type ProgressState,
  type WriteRulesProgress,
} from "./writeProgress";

const CLICK = 1_700_000_000.5;
const started = (over: Partial<ProgressState> = {}) => ({ ...startedProgress(CLICK, "Title"), ...over });

describe("readWriteRulesProgress", () => {
  it.each([
    ["null", null, null],
    ["a list", [{ is_running: true }], null],
    ["no flag", { start_time: 5, message: "x" }, null],
    ["a flag that is a text", { is_running: "true" }, null],
    [
      "a whole reply",
      { is_running: true, start_time: 5.5, total_file_count: 10, current_file_count: 2, message: "m" },
      { is_running: true, start_time: 5.5, total_file_count: 10, current_file_count: 2, message: "m" },
    ],
    ["finished without a start time", { is_running: false, message: "done" }, null],
    ["a start time that is a text", { is_running: false, start_time: "5" }, null],
    ["a start time of 0", { is_running: true, start_time: 0 }, null],
    [
      "fields of the wrong type",
      { is_running: false, start_time: 5, total_file_count: -1, current_file_count: 2.5, message: 7 },
      { is_running: false, start_time: 5 },
    ],
  ])("%s", (_label, reply, expected) => {
    const read = readWriteRulesProgress(reply);
    expect(read && JSON.parse(JSON.stringify(read))).toEqual(expected);
  });
});

describe("acceptProgressReply", () => {
  const cases: {
    name: string;
    before?: Partial<ProgressState>;
    reply: WriteRulesProgress;
    taken: boolean;
    after?: Partial<ProgressState>;
  }[] = [
    {
      name: "a run started more than 2 s before the click is an earlier one",
      reply: { is_running: false, start_time: CLICK - 2.01, total_file_count: 9, current_file_count: 9 },
      taken: false,
      after: { isRunning: true, percentage: 0, startTime: CLICK, message: "Title" },
    },
    {
      name: "a run started exactly 2 s before the click is this one",
      reply: { is_running: true, start_time: CLICK - 2, total_file_count: 4, current_file_count: 1 },
      taken: true,
      after: { startTime: CLICK - 2, percentage: 25 },
    },
    {
      name: "a run started 1.5 s before the click is this one",
      reply: { is_running: true, start_time: CLICK - 1.5, total_file_count: 200, current_file_count: 50 },
      taken: true,
      after: {
        isRunning: true,
        startTime: CLICK - 1.5,
        percentage: 25,
        currentFileCount: 50,
        totalFileCount: 200,
      },
    },
    {
      name: "a missing start time counts as 0 and is stale",
      reply: { is_running: true, total_file_count: 10 },
      taken: false,
    },
    {
      name: "without a request time every reply is taken",
      before: { requestStartTime: 0 },
      reply: { is_running: true, start_time: 5, current_file_count: 3 },
      taken: true,
      after: { startTime: 5, currentFileCount: 3, percentage: 0 },
    },
    {
      name: "no total yet while running: 0 % and the count as sent",
      reply: { is_running: true, start_time: CLICK, total_file_count: 0, current_file_count: 40 },
      taken: true,
      after: { percentage: 0, currentFileCount: 40, totalFileCount: 0 },
    },
    {
      name: "a 0 total keeps the known one and caps the count by it",
      before: { totalFileCount: 100 },
      reply: { is_running: true, start_time: CLICK, total_file_count: 0, current_file_count: 150 },
      taken: true,
      after: { totalFileCount: 100, currentFileCount: 100, percentage: 100 },
    },
    {
      name: "150 of 100 shows 100 / 100 and 100 %",
      reply: { is_running: true, start_time: CLICK, total_file_count: 100, current_file_count: 150 },
      taken: true,
      after: { currentFileCount: 100, totalFileCount: 100, percentage: 100 },
    },
    {
      name: "the percentage is rounded down",
      reply: { is_running: true, start_time: CLICK, total_file_count: 3, current_file_count: 2 },
      taken: true,
      after: { percentage: 66 },
    },
    {
      name: "a finished run shows 100 % even with counts below the total",
      reply: { is_running: false, start_time: CLICK, total_file_count: 1000, current_file_count: 10 },
      taken: true,
      after: { isRunning: false, percentage: 100, currentFileCount: 10 },
    },
    {
      name: "a finished run without a total shows 100 %",
      reply: { is_running: false, start_time: CLICK },
      taken: true,
      after: { isRunning: false, percentage: 100 },
    },
    {
      name: "a message replaces the status line",
      reply: { is_running: true, start_time: CLICK, message: "Indexing" },
      taken: true,
      after: { message: "Indexing" },
    },
    {
      name: "an empty message keeps the previous one",
      before: { message: "Indexing" },
      reply: { is_running: true, start_time: CLICK, message: "" },
      taken: true,
      after: { message: "Indexing" },
    },
  ];

  it.each(cases)("$name", ({ before, reply, taken, after }) => {
    const state = started(before);
    expect(acceptProgressReply(state, reply)).toBe(taken);
    expect(state).toMatchObject(after ?? started(before));
  });
});

describe("failed polls", () => {
  it("backs off 1, 2, 4, 8 s and fails the update at the fifth failure without touching it before", () => {
    const state = started();
    const delays = [1, 2, 3, 4].map(() => countPollError(state, "HTTP 503: Service Unavailable", "Error"));
    expect(delays).toEqual([1000, 2000, 4000, 8000]);
    expect(state).toMatchObject({ isRunning: true, isError: false, message: "Title", consecutiveErrors: 4 });
    expect(countPollError(state, "HTTP 503: Service Unavailable", "Error")).toBeNull();
    expect(state).toMatchObject({
      isRunning: false,
      isError: true,
      message: "Error: HTTP 503: Service Unavailable",
    });
  });

  it.each([
    [5, 10000],
    [9, 10000],
  ])("the wait after failure %i is capped at %i ms", (failures, delay) => {
    expect(backoffDelayMs(failures)).toBe(delay);
  });
});

describe("display", () => {
  it.each([
    [0, "0s"],
    [59, "59s"],
    [60, "1m 0s"],
    [187, "3m 7s"],
    [3725, "62m 5s"],
  ])("%i s reads %s", (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });

  it.each([
    [100, 142.9, 42],
    [100, 100, 0],
    [150.5, 100, 0], // the server's clock ahead of the client's
  ])("running since %d at %d: %i s", (start, now, seconds) => {
    expect(runningSeconds(start, now)).toBe(seconds);
  });

  it.each([
    [{ isRunning: true, isError: false }, "active"],
    [{ isRunning: false, isError: true }, "exception"],
    [{ isRunning: false, isError: false }, "success"],
  ] as const)("%o shows the bar %s", (state, shown) => {
    expect(barState(state)).toBe(shown);
  });
});
