import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defineComponent, h, nextTick, ref } from "vue";
import { mount } from "@vue/test-utils";
import type { SearchResponse } from "@/app/api";
import { freshSearchForm } from "./searchForm";
import type { SearchRequest } from "./searchRequest";
import { useResultWindows } from "./useResultWindows";

interface PendingCall {
  request: SearchRequest;
  resolve: (reply: SearchResponse) => void;
}

function rowsFor(start: number, end: number) {
  return Array.from({ length: end - start + 1 }, (_, i) => ({
    name: `hit ${start + i}`,
    full_path: `/hits/${start + i}`,
    server_name: "local",
    size: 1,
    modified: 1,
    folder: false,
  }));
}

function setup(total = 1000) {
  const calls: PendingCall[] = [];
  const history = { scheduleAdd: vi.fn(), cancelScheduledAdd: vi.fn() };
  const scrolledTo: number[] = [];
  let windows!: ReturnType<typeof useResultWindows>;
  const form = ref({ ...freshSearchForm(), load_icons: false });
  const Host = defineComponent({
    setup() {
      windows = useResultWindows({
        form,
        advancedExpression: ref(false),
        pageSize: ref(10),
        tableSortBy: ref("modified"),
        tableSortOrder: ref<"ascending" | "descending">("descending"),
        search: (request) => new Promise((resolve) => calls.push({ request, resolve })),
        history,
        loadWindowIcons: async () => null,
        revokeIconUrls: () => {},
        showError: () => {},
        searchFailedText: () => "Search failed",
        scrollBarTo: (top) => scrolledTo.push(top),
        setCurrentRow: () => {},
        prefs: { kind: () => {}, sortBy: () => {}, sortAsc: () => {} },
      });
      return () => h("div");
    },
  });
  const wrapper = mount(Host);
  /** Answers the oldest open call the way the server would. */
  const answer = async () => {
    const call = calls.shift()!;
    call.resolve({ total, data: rowsFor(call.request.start, Math.min(call.request.end, total - 1)) });
    await flush();
    return call.request;
  };
  return { form, windows: () => windows, calls, history, scrolledTo, answer, wrapper };
}

async function flush() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  await nextTick();
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("result windows", () => {
  it("asks once for the first and once for the last of three quick keystrokes, showing only the last", async () => {
    const { form, windows, calls, answer } = setup();
    for (const text of ["a", "ab", "abc"]) {
      form.value.search_content = text;
      await flush();
    }
    expect(calls.map((c) => c.request.search_content)).toEqual(["a"]);
    await answer();
    expect(windows().searchResults.value).toEqual([]);
    expect(calls.map((c) => c.request.search_content)).toEqual(["abc"]);
    await answer();
    expect(windows().searchResults.value).toHaveLength(10);
    expect(windows().totalResults.value).toBe(1000);
  });

  it("keeps rows of a reply away once the box was cleared", async () => {
    const { form, windows, calls, answer } = setup();
    form.value.search_content = "a";
    await flush();
    form.value.search_content = "";
    await flush();
    await answer();
    expect(windows().searchResults.value).toEqual([]);
    expect(windows().totalResults.value).toBe(0);
    expect(calls).toHaveLength(0);
  });

  it("fetches a dragged bar at most every 100 ms and once more a second after the last event", async () => {
    const { form, windows, calls, answer } = setup(1_000_000);
    form.value.search_content = "a";
    await flush();
    await answer();
    const w = windows();
    const range = w.virtualContentHeight.value - w.scrollbarHeight.value;
    const starts: number[] = [];
    // Three seconds of movement, an event every 20 ms, each reply answered at once.
    for (let t = 1; t <= 150; t++) {
      w.handleScrollbarScroll({ scrollTop: (range * t) / 300 });
      await vi.advanceTimersByTimeAsync(20);
      while (calls.length) starts.push((await answer()).start);
    }
    expect(starts.length).toBeGreaterThanOrEqual(25);
    expect(starts.length).toBeLessThanOrEqual(31);
    const finalStart = w.currentStartPosition.value;
    await vi.advanceTimersByTimeAsync(999);
    while (calls.length) starts.push((await answer()).start);
    await vi.advanceTimersByTimeAsync(2);
    while (calls.length) starts.push((await answer()).start);
    expect(starts.at(-1)).toBe(finalStart);
    expect(new Set(starts).size).toBe(starts.length);
  });

  it("schedules history only for searches from the first hit that found something", async () => {
    const { form, windows, history, answer } = setup();
    form.value.search_content = "report";
    await flush();
    await answer();
    expect(history.scheduleAdd).toHaveBeenCalledWith(
      "report",
      expect.objectContaining({ mode: "wildcard" }),
      1000,
    );
    history.scheduleAdd.mockClear();
    windows().triggerSearch({ start: 30, end: 39 });
    await answer();
    windows().handlePageChange(3);
    await answer();
    expect(history.scheduleAdd).toHaveBeenCalledTimes(1);
  });

  it("moves the window by 3 hits a notch and fetches it after the wheel rests", async () => {
    const { form, windows, calls, answer } = setup(25);
    form.value.search_content = "a";
    await flush();
    await answer();
    const w = windows();
    const wheel = (deltaY: number) => {
      const event = { deltaY, preventDefault: vi.fn() } as unknown as WheelEvent;
      w.handleTableWheel(event);
      return event.preventDefault as ReturnType<typeof vi.fn>;
    };
    for (let i = 0; i < 6; i++) wheel(100);
    expect(w.currentStartPosition.value).toBe(15);
    expect(calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(100);
    expect((await answer()).start).toBe(15);
    expect(w.currentStartPosition.value).toBe(15);
    expect(w.currentPage.value).toBe(2);
    expect(w.searchResults.value.map((row) => row.name)).toEqual(rowsFor(15, 24).map((row) => row.name));
    expect(wheel(100)).not.toHaveBeenCalled();
    expect(wheel(0)).not.toHaveBeenCalled();
    expect(wheel(-100)).toHaveBeenCalled();
  });

  it.each([
    [
      "a header sort",
      (w: ReturnType<typeof useResultWindows>) => w.handleSortChange({ prop: "name", order: "ascending" }),
    ],
    ["a page-size search", (w: ReturnType<typeof useResultWindows>) => w.handleSearch()],
  ] as const)(
    "starts the window at the page's first hit again after %s within page 1",
    async (_l, change) => {
      const { form, windows, calls, answer } = setup(1000);
      form.value.search_content = "a";
      await flush();
      await answer();
      const w = windows();
      const notch = () =>
        w.handleTableWheel({ deltaY: 100, preventDefault: () => {} } as unknown as WheelEvent);
      notch();
      await vi.advanceTimersByTimeAsync(100);
      expect((await answer()).start).toBe(3);
      expect(w.currentPage.value).toBe(1);
      change(w);
      await flush();
      expect((await answer()).start).toBe(0);
      expect(w.currentStartPosition.value).toBe(0);
      notch();
      await vi.advanceTimersByTimeAsync(100);
      expect((await answer()).start).toBe(3);
      expect(calls).toHaveLength(0);
    },
  );

  it("ignores the late echo of a bar move that a newer page change has overtaken", async () => {
    const { form, windows, calls, scrolledTo, answer } = setup(25);
    form.value.search_content = "a";
    await flush();
    await answer();
    const w = windows();
    w.handlePageChange(2);
    await flush();
    expect((await answer()).start).toBe(10);
    const barAtPage2 = scrolledTo.at(-1)!;
    // The last page starts past the wheel's last start, so the bar is not moved again; the echo
    // of the page-2 move arrives only now, as it does when the browser's frame comes late.
    w.handlePageChange(3);
    await flush();
    w.handleScrollbarScroll({ scrollTop: barAtPage2 });
    await vi.advanceTimersByTimeAsync(1100);
    const asked: number[] = [];
    while (calls.length) asked.push((await answer()).start);
    expect(asked).toEqual([20]);
    expect(w.currentPage.value).toBe(3);
    expect(w.currentStartPosition.value).toBe(20);
  });

  it("stays on a short last page when the bar is re-measured for it", async () => {
    const { form, windows, calls, scrolledTo, answer } = setup(25);
    form.value.search_content = "a";
    await flush();
    await answer();
    const w = windows();
    w.handlePageChange(2);
    await flush();
    await answer();
    w.handleScrollbarScroll({ scrollTop: scrolledTo.at(-1)! });
    w.handlePageChange(3);
    await flush();
    expect((await answer()).start).toBe(20);
    // Five rows make the table, and with it the bar, shorter; the browser then reports where the
    // bar now sits.
    w.scrollbarHeight.value = 200;
    await flush();
    w.handleScrollbarScroll({ scrollTop: scrolledTo.at(-1)! });
    await vi.advanceTimersByTimeAsync(1100);
    expect(calls.map((call) => call.request.start)).toEqual([]);
    expect(w.currentStartPosition.value).toBe(20);
    expect(w.currentPage.value).toBe(3);
  });
});
