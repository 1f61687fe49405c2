// The keyboard selection over the real result windows of a view, as the frame wires them: what
// the arrow keys show, what they ask the server for and what ends up selected, with a position
// bar that answers the view's own moves with scroll events as the browser does.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defineComponent, h, nextTick, ref } from "vue";
import { mount } from "@vue/test-utils";
import type { SearchResponse } from "@/app/api";
import { useTableSelection } from "./frame/frameState";
import { useWindowedResults, type ShownRow } from "./useWindowedResults";

type PagePolicy = "snap" | "follow";
type Windows = ReturnType<typeof useWindowedResults<{ search_content: string; load_icons: boolean }>>;

const PAGE_SIZE = 10;

const rowsFor = (start: number, end: number) =>
  Array.from({ length: end - start + 1 }, (_, i) => ({
    name: `hit ${start + i}`,
    full_path: `/hits/${start + i}`,
    server_name: "local",
    size: 1,
    modified: 1,
    folder: false,
  }));

const hitOf = (row: ShownRow | null) => (row ? Number(row.name.slice(4)) : null);

async function flush() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  await nextTick();
}

/** A view of `total` hits showing the first window, with the file search's or the other views' page policy. */
async function view(page: PagePolicy, { total = 25, pageSelection = false } = {}) {
  const calls: { start: number; end: number; resolve: (reply: SearchResponse) => void }[] = [];
  const requested: string[] = [];
  const form = ref({ search_content: "", load_icons: false });
  const highlighted: (number | null)[] = [];
  // The position bar: where it stands, and whether the browser owes the view a scroll event.
  const bar = { top: 0, eventDue: false };
  let windows!: Windows;
  let selection!: ReturnType<typeof useTableSelection>;
  const table = ref({ setCurrentRow: (row: ShownRow | null) => highlighted.push(hitOf(row)) });
  const Host = defineComponent({
    setup() {
      windows = useWindowedResults({
        form,
        pageSize: ref(PAGE_SIZE),
        fetchWindow: (start, end) =>
          new Promise((resolve) => {
            requested.push(`${start}-${end}`);
            calls.push({ start, end, resolve });
          }),
        history: { scheduleAdd: () => {}, cancelScheduledAdd: () => {} },
        historyParams: () => ({}),
        loadWindowIcons: async () => null,
        revokeIconUrls: () => {},
        showError: () => {},
        searchFailedText: () => "Search failed",
        scrollBarTo: (top) => {
          if (!windows.showPositionBar.value) return;
          const range = windows.virtualContentHeight.value - windows.scrollbarHeight.value;
          const next = Math.round(Math.min(Math.max(top, 0), range));
          // The browser reports a scroll only when the position really changed.
          if (next !== bar.top) bar.eventDue = true;
          bar.top = next;
        },
        setCurrentRow: (row) => table.value.setCurrentRow(row),
        wheel:
          page === "snap" ? { mode: "move-then-fetch", quietMs: 100 } : { mode: "delayed-step", quietMs: 50 },
        page,
      });
      selection = useTableSelection(
        windows,
        { pageSize: ref(PAGE_SIZE), pageSelection: ref(pageSelection) },
        table,
      );
      return () => h("div");
    },
  });
  mount(Host);

  /** The browser's scroll event for the bar's last move, if it moved. */
  const deliverBarEvent = () => {
    if (!bar.eventDue) return;
    bar.eventDue = false;
    windows.handleScrollbarScroll({ scrollTop: bar.top });
  };
  let reported = 0;
  /** Lets every timer, bar event and reply run out; returns the windows asked for since the last call. */
  const settle = async () => {
    for (let round = 0; round < 4; round++) {
      await flush();
      deliverBarEvent();
      await vi.advanceTimersByTimeAsync(1100);
      while (calls.length) {
        const call = calls.shift()!;
        call.resolve({ total, data: rowsFor(call.start, Math.min(call.end, total - 1)) });
        await flush();
      }
    }
    const asked = requested.slice(reported);
    reported = requested.length;
    return asked;
  };
  /** The user drags the bar to where `start` stands. */
  const dragBarTo = (start: number) => {
    bar.top = Math.round(windows.calculateScrollTopFromStart(start));
    windows.handleScrollbarScroll({ scrollTop: bar.top });
  };
  const shown = () => windows.searchResults.value.map(hitOf);
  const state = () => ({
    start: windows.currentStartPosition.value,
    page: windows.currentPage.value,
    rows: `${shown()[0]}-${shown().at(-1)}`,
    selected: hitOf(selection.selectedRow.value),
  });
  const select = (hit: number) =>
    selection.handleCurrentChange(windows.searchResults.value[hit - windows.currentStartPosition.value]);

  form.value.search_content = "a";
  await settle();
  return { windows, selection, bar, highlighted, settle, dragBarTo, state, select };
}

const POLICIES: PagePolicy[] = ["snap", "follow"];

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe.each(POLICIES)("keyboard selection over result windows, page policy %s", (policy) => {
  it("takes a clicked row as the selection among all hits and ignores a change to no row", async () => {
    const v = await view(policy);
    v.windows.handlePageChange(2);
    await v.settle();
    v.select(13);
    v.selection.handleCurrentChange(null);
    expect(v.selection.globalSelectedIndex.value).toBe(13);
    expect(v.selection.selectedRowIndex.value).toBe(3);
    expect(v.state().selected).toBe(13);
  });

  it("moves inside the window without asking for anything", async () => {
    const v = await view(policy);
    v.select(3);
    v.selection.moveSelection("down");
    expect(v.state().selected).toBe(4);
    expect(v.highlighted.at(-1)).toBe(4);
    expect(await v.settle()).toEqual([]);
  });

  it.each([
    // label, hit selected first (-1: none), direction, window asked for, state afterwards
    ["one hit past the window's bottom edge", 9, "down", "1-10", { start: 1, page: 1, selected: 10 }],
    ["to the last hit without a selection", -1, "up", "15-24", { start: 15, page: 2, selected: 24 }],
    ["from the first hit to the last", 0, "up", "15-24", { start: 15, page: 2, selected: 24 }],
  ] as const)("moves %s: one request, the page number following", async (_l, hit, dir, asked, after) => {
    const v = await view(policy);
    if (hit >= 0) v.select(hit);
    v.selection.moveSelection(dir);
    // Until the reply, the old rows are shown and none of them counts as selected.
    expect(v.state().selected).toBeNull();
    expect(await v.settle()).toEqual([asked]);
    expect(v.state()).toEqual({ ...after, rows: asked });
    expect(v.highlighted.at(-1)).toBe(after.selected);
    // The bar follows to the window shown.
    expect(v.bar.top).toBe(Math.round(v.windows.calculateScrollTopFromStart(after.start)));
  });

  it("wraps from the last hit to the first and back to the last", async () => {
    const v = await view(policy);
    v.selection.moveSelection("up");
    await v.settle();
    v.selection.moveSelection("down");
    expect(await v.settle()).toEqual(["0-9"]);
    expect(v.state()).toEqual({ start: 0, page: 1, rows: "0-9", selected: 0 });
    expect(v.bar.top).toBe(0);
    v.selection.moveSelection("up");
    expect(await v.settle()).toEqual(["15-24"]);
    expect(v.state()).toEqual({ start: 15, page: 2, rows: "15-24", selected: 24 });
  });

  it("scrolls up one hit at a time from a window the bar was dragged to", async () => {
    const v = await view(policy, { total: 1000 });
    v.dragBarTo(500);
    await v.settle();
    const { start } = v.state();
    v.select(start);
    v.selection.moveSelection("up");
    expect(await v.settle()).toEqual([`${start - 1}-${start + 8}`]);
    expect(v.state()).toMatchObject({ start: start - 1, selected: start - 1 });
  });

  it("stays within the shown rows with page selection, asking for nothing", async () => {
    const v = await view(policy, { pageSelection: true });
    v.windows.handlePageChange(2);
    await v.settle();
    const barBefore = v.bar.top;
    v.select(19);
    v.selection.moveSelection("down");
    expect(v.state()).toEqual({ start: 10, page: 2, rows: "10-19", selected: 10 });
    expect(await v.settle()).toEqual([]);
    expect(v.bar.top).toBe(barBefore);
  });

  it("forgets the selection on a new search and starts again from the first hit", async () => {
    const v = await view(policy);
    v.select(2);
    v.windows.handleSearch();
    await v.settle();
    expect(v.state().selected).toBeNull();
    v.selection.moveSelection("down");
    expect(v.state().selected).toBe(0);
  });
});

describe("the position bar", () => {
  it("after a wrap that left the bar where it stood, the next drag of the bar still moves the window", async () => {
    const v = await view("snap");
    // The last page starts past the last full window: the bar stays at the top for it.
    v.windows.handlePageChange(3);
    await v.settle();
    expect(v.bar.top).toBe(0);
    v.select(24);
    v.selection.moveSelection("down");
    expect(await v.settle()).toEqual(["0-9"]);
    v.dragBarTo(10);
    expect(await v.settle()).toEqual(["10-19"]);
    expect(v.state()).toMatchObject({ start: 10, page: 2, rows: "10-19" });
  });

  it.each([
    // The file search shows whole pages; the other views show the window where it was dragged.
    ["snap", "10-19", { start: 10, page: 2 }],
    ["follow", "13-22", { start: 13, page: 2 }],
  ] as const)("with page policy %s asks for %s", async (policy, asked, after) => {
    const v = await view(policy, { total: 100 });
    v.dragBarTo(13);
    expect(await v.settle()).toEqual([asked]);
    expect(v.state()).toMatchObject({ ...after, rows: asked });
  });
});
