// The content search's policies of the shared result windows: the wheel's step waits for its quiet
// period, and the page number follows the window start without moving it.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defineComponent, h, nextTick, ref } from "vue";
import { mount } from "@vue/test-utils";
import type { SearchResponse } from "@/app/api";
import { useWindowedResults } from "./useWindowedResults";

interface Call {
  start: number;
  end: number;
  resolve: (reply: SearchResponse) => void;
  reject: (error: Error) => void;
}

const rowsFor = (start: number, end: number) =>
  Array.from({ length: end - start + 1 }, (_, i) => ({
    name: `hit ${start + i}`,
    full_path: `/hits/${start + i}`,
    server_name: "local",
    size: 1,
    modified: 1,
    folder: false,
  }));

async function flush() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  await nextTick();
}

function setup(total = 1000) {
  const calls: Call[] = [];
  const form = ref({ search_content: "", load_icons: false });
  let windows!: ReturnType<typeof useWindowedResults<{ search_content: string; load_icons: boolean }>>;
  const Host = defineComponent({
    setup() {
      windows = useWindowedResults({
        form,
        pageSize: ref(10),
        fetchWindow: (start, end) =>
          new Promise((resolve, reject) => calls.push({ start, end, resolve, reject })),
        history: { scheduleAdd: () => {}, cancelScheduledAdd: () => {} },
        historyParams: () => ({}),
        loadWindowIcons: async () => null,
        revokeIconUrls: () => {},
        showError: () => {},
        searchFailedText: () => "Search failed",
        scrollBarTo: () => {},
        setCurrentRow: () => {},
        wheel: { mode: "delayed-step", quietMs: 50 },
        page: "follow",
      });
      return () => h("div");
    },
  });
  const wrapper = mount(Host);
  const answer = async () => {
    const call = calls.shift()!;
    call.resolve({ total, data: rowsFor(call.start, Math.min(call.end, total - 1)) });
    await flush();
    return call;
  };
  const wheel = (deltaY: number) => {
    const event = new WheelEvent("wheel", { deltaY, cancelable: true });
    windows.handleTableWheel(event);
    return event;
  };
  const fail = async () => {
    const call = calls.shift()!;
    call.reject(new TypeError("Failed to fetch"));
    await flush();
    return call;
  };
  return { form, w: () => windows, calls, answer, fail, wheel, wrapper };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("delayed wheel step, page following the window", () => {
  it("wheel events within the quiet period make one step of 3, and the page follows", async () => {
    const { form, w, calls, answer, wheel } = setup();
    form.value.search_content = "a";
    await flush();
    await answer();
    w().handlePageChange(3);
    await flush();
    expect((await answer()).start).toBe(20);
    const events = [wheel(120), wheel(120), wheel(120)];
    expect(events.every((event) => event.defaultPrevented)).toBe(true);
    await vi.advanceTimersByTimeAsync(49);
    expect(w().currentStartPosition.value).toBe(20);
    expect(calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(w().currentStartPosition.value).toBe(23);
    expect(w().currentPage.value).toBe(3);
    expect((await answer()).start).toBe(23);
    // Crossing into the next page changes the page number only.
    for (let step = 0; step < 3; step++) {
      wheel(120);
      await vi.advanceTimersByTimeAsync(50);
      await answer();
    }
    expect(w().currentStartPosition.value).toBe(32);
    expect(w().currentPage.value).toBe(4);
    await flush();
    expect(w().currentStartPosition.value).toBe(32);
    expect(calls).toHaveLength(0);
  });

  it("leaves a wheel event upwards on the first window to the page", async () => {
    const { form, w, calls, answer, wheel } = setup();
    form.value.search_content = "a";
    await flush();
    await answer();
    expect(wheel(-120).defaultPrevented).toBe(false);
    await vi.advanceTimersByTimeAsync(100);
    expect(w().currentStartPosition.value).toBe(0);
    expect(calls).toHaveLength(0);
  });

  it("a new search moves the window back to its page's first hit", async () => {
    const { form, w, answer, wheel } = setup();
    form.value.search_content = "a";
    await flush();
    await answer();
    wheel(120);
    await vi.advanceTimersByTimeAsync(50);
    await answer();
    form.value.search_content = "ab";
    await flush();
    expect(w().currentStartPosition.value).toBe(0);
    expect((await answer()).start).toBe(0);
  });

  it("a wheel step still waiting when the view is left fetches nothing", async () => {
    const { form, calls, answer, wheel, wrapper } = setup();
    form.value.search_content = "a";
    await flush();
    await answer();
    wheel(120);
    wrapper.unmount();
    await vi.advanceTimersByTimeAsync(1000);
    expect(calls).toHaveLength(0);
  });
});

describe("rows that answer an earlier query", () => {
  it("are marked once the latest search fails, never while a newer one waits, and Retry repeats it", async () => {
    const { form, w, calls, answer, fail } = setup();
    form.value.search_content = "report";
    await flush();
    await answer();
    form.value.search_content = "report 2";
    await flush();
    // Overtaken while it runs: its failure speaks for nothing on show.
    form.value.search_content = "report 20";
    await flush();
    await fail();
    expect(w().staleFor.value).toBeNull();
    await fail();
    expect(w().staleFor.value).toBe("report");
    expect(w().searchResults.value[0].name).toBe("hit 0");

    w().handlePageChange(3);
    await flush();
    await fail();
    expect(w().staleFor.value).toBe("report");
    w().retrySearch();
    await flush();
    expect(calls.map((call) => call.start)).toEqual([20]);
    await answer();
    expect(w().staleFor.value).toBeNull();
  });

  it("are not claimed before any answer, and go with the rows when the box is emptied", async () => {
    const { form, w, answer, fail } = setup();
    form.value.search_content = "report";
    await flush();
    await fail();
    expect(w().staleFor.value).toBeNull();
    w().retrySearch();
    await flush();
    await answer();
    form.value.search_content = "report 2";
    await flush();
    await fail();
    expect(w().staleFor.value).toBe("report");
    form.value.search_content = "";
    await flush();
    expect(w().staleFor.value).toBeNull();
  });
});
