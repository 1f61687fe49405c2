import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defineComponent, h } from "vue";
import { mount } from "@vue/test-utils";
import { addHistoryEntry, HISTORY_LIMIT, readHistoryEntry, type SearchHistoryEntry } from "./historyList";
import { useSearchHistory } from "./useSearchHistory";

const notSaved = vi.hoisted(() => vi.fn());
vi.mock("../stored/storageWrite", async (original) => ({
  ...(await original<typeof import("../stored/storageWrite")>()),
  reportNotSaved: notSaved,
}));

const KEY = "search_history_file";
const stored = (): SearchHistoryEntry[] => JSON.parse(localStorage.getItem(KEY) ?? "null");

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2024, 4, 1, 10, 0, 0));
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  notSaved.mockClear();
});

describe("addHistoryEntry", () => {
  it("puts the trimmed text first and drops an older entry with the same text", () => {
    let list = addHistoryEntry([], "report", { mode: "wildcard" }, 3, 1000);
    list = addHistoryEntry(list, "other", {}, 1, 2000);
    list = addHistoryEntry(list, "  report \t", { mode: "regex" }, 7, 3000);
    expect(list.map((e) => [e.search_content, e.result_count, e.timestamp])).toEqual([
      ["report", 7, 3000],
      ["other", 1, 2000],
    ]);
    expect(list[0].params).toEqual({ mode: "regex" });
    expect(list[0].id).toMatch(/^3000_[0-9a-z]{1,9}$/);
  });

  it("counts case: Report and report are two entries", () => {
    const list = addHistoryEntry(addHistoryEntry([], "Report", {}, 1), "report", {}, 1);
    expect(list.map((e) => e.search_content)).toEqual(["report", "Report"]);
  });

  it("keeps the newest 50", () => {
    let list: SearchHistoryEntry[] = [];
    for (let i = 1; i <= HISTORY_LIMIT + 1; i++) list = addHistoryEntry(list, `q${i}`, {}, i);
    expect(list).toHaveLength(50);
    expect(list[0].search_content).toBe("q51");
    expect(list[49].search_content).toBe("q2");
  });

  it("copies the parameters shallowly and ignores blank texts", () => {
    const params = { content_plugin: [""], kind: 0 };
    const list = addHistoryEntry([], "x", params, 1);
    params.kind = 2;
    expect(list[0].params.kind).toBe(0);
    expect(addHistoryEntry(list, "   ", {}, 1)).toEqual(list);
  });
});

describe("useSearchHistory", () => {
  it("records only the last of a burst, one second after it", () => {
    const history = useSearchHistory(KEY);
    history.scheduleAdd("a", {}, 5);
    vi.advanceTimersByTime(400);
    history.scheduleAdd("ab", {}, 4);
    vi.advanceTimersByTime(400);
    history.scheduleAdd("abc", {}, 3);
    vi.advanceTimersByTime(999);
    expect(history.histories.value).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(history.histories.value.map((e) => e.search_content)).toEqual(["abc"]);
    expect(stored().map((e) => e.result_count)).toEqual([3]);
  });

  it("deletes by id, clears, and leaves storage alone for an unknown id", () => {
    const history = useSearchHistory(KEY);
    history.scheduleAdd("one", {}, 1);
    vi.advanceTimersByTime(1000);
    history.scheduleAdd("two", {}, 2);
    vi.advanceTimersByTime(1000);
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    history.deleteHistory("no-such-id");
    expect(setItem).not.toHaveBeenCalled();
    history.deleteHistory(history.histories.value[1].id);
    expect(stored().map((e) => e.search_content)).toEqual(["two"]);
    history.clearHistory();
    expect(stored()).toEqual([]);
  });

  it.each([
    ["not JSON", "[{oops", true],
    ["an object", '{"a":1}', false],
    ["a number", "42", false],
  ])("reads stored %s as an empty list", (_name, text, logs) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem(KEY, text);
    expect(useSearchHistory(KEY).histories.value).toEqual([]);
    expect(log).toHaveBeenCalledTimes(logs ? 1 : 0);
  });

  it("reads the list when the view mounts and drops a pending record when it unmounts", () => {
    localStorage.setItem(KEY, JSON.stringify(addHistoryEntry([], "saved", {}, 9)));
    let history!: ReturnType<typeof useSearchHistory>;
    const View = defineComponent({
      setup() {
        history = useSearchHistory(KEY);
        return () => h("div");
      },
    });
    const wrapper = mount(View);
    expect(history.histories.value.map((e) => e.search_content)).toEqual(["saved"]);
    history.scheduleAdd("late", {}, 1);
    vi.advanceTimersByTime(500);
    wrapper.unmount();
    vi.advanceTimersByTime(2000);
    expect(stored().map((e) => e.search_content)).toEqual(["saved"]);
  });
});

describe("readHistoryEntry", () => {
  const good = {
    id: "1_a",
    search_content: "kept",
    params: { mode: "regex" },
    result_count: 2,
    timestamp: 1000,
  };

  it.each([
    ["params of the wrong type", { params: "none" }, { params: {} }],
    ["params missing", { params: undefined }, { params: {} }],
    ["a count of the wrong type", { result_count: "2" }, { result_count: 0 }],
    ["a negative count", { result_count: -3 }, { result_count: 0 }],
    ["a time of the wrong type", { timestamp: "soon" }, { timestamp: 0 }],
    ["a time past the last date", { timestamp: 1e20 }, { timestamp: 0 }],
    ["a field it does not know", { extra: 1 }, {}],
  ])("reads %s with its default", (_label, change, expected) => {
    expect(readHistoryEntry({ ...good, ...change })).toEqual({ ...good, ...expected });
  });

  it.each([
    ["not an object", "text"],
    ["null", null],
    ["an id that is no text", { ...good, id: 7 }],
    ["no query", { ...good, search_content: undefined }],
    ["a blank query", { ...good, search_content: "  " }],
  ])("leaves out an entry that is %s", (_label, value) => {
    expect(readHistoryEntry(value)).toBeNull();
  });

  it("keeps __proto__ and constructor keys as plain data", () => {
    const entry = readHistoryEntry(
      JSON.parse('{"id":"1_a","search_content":"x","constructor":1,"params":{"__proto__":{"polluted":1}}}'),
    )!;
    expect(Object.getPrototypeOf(entry.params)).toBe(Object.prototype);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(entry).not.toHaveProperty("constructor", 1);
  });

  it("stores only what it reads back the same, beside the elements it leaves out", async () => {
    localStorage.setItem(KEY, JSON.stringify([null, "text", { ...good, timestamp: "soon", extra: 1 }]));
    const history = useSearchHistory(KEY);
    history.scheduleAdd("new", {}, 5);
    await vi.advanceTimersByTimeAsync(1000);
    const written = stored();
    expect(written.map((entry) => entry.search_content)).toEqual(["new", "kept"]);
    expect(written.map(readHistoryEntry)).toEqual(written);
  });

  it("keeps the list as it was and says so when local storage refuses it", async () => {
    localStorage.setItem(KEY, JSON.stringify([good]));
    const history = useSearchHistory(KEY);
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    history.scheduleAdd("new", {}, 5);
    await vi.advanceTimersByTimeAsync(1000);
    history.clearHistory();
    expect(history.histories.value).toEqual([good]);
    expect(notSaved).toHaveBeenCalledTimes(2);
  });
});
