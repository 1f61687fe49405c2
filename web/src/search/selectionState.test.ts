import { describe, expect, it } from "vitest";
import { ref } from "vue";
import type { HitWindow } from "./resultWindow";
import { useResultSelection } from "./selectionState";

interface Row {
  hit: number;
}

/** A view with `total` hits of which the window from `start` is shown, recording what it is asked to do. */
function view({ total = 25, pageSize = 10, start = 0, bar = false, pageSelection = false } = {}) {
  const rowsOf = (from: number) =>
    Array.from({ length: Math.max(0, Math.min(pageSize, total - from)) }, (_, i) => ({ hit: from + i }));
  const state = {
    searchResults: ref<Row[]>(rowsOf(start)),
    totalResults: ref(total),
    pageSize: ref(pageSize),
    currentPage: ref(Math.floor(start / pageSize) + 1),
    currentStartPosition: ref(start),
    pageSelection: ref(pageSelection),
    globalSelectedIndex: ref(-1),
    selectedRowIndex: ref(-1),
    flags: { ignoreCurrentPageWatch: false, ignoreNextScrollbarEvent: false },
    showPositionBar: ref(bar),
  };
  const highlighted: (number | null)[] = [];
  const fetched: HitWindow[] = [];
  const barMoves: number[] = [];
  const selection = useResultSelection<Row>({
    ...state,
    setCurrentRow: (row) => highlighted.push(row?.hit ?? null),
    moveBarToStart: (s) => barMoves.push(s),
    triggerSearch: (w) => fetched.push(w),
  });
  /** The reply for the current window arrives. */
  const reply = () => {
    state.searchResults.value = rowsOf(state.currentStartPosition.value);
    selection.updateSelectionFromGlobalIndex();
  };
  const select = (hit: number) => selection.handleCurrentChange(state.searchResults.value[hit - start]);
  return { state, selection, highlighted, fetched, barMoves, reply, select };
}

describe("useResultSelection", () => {
  it("takes a clicked row as the selection among all hits and ignores a change to no row", () => {
    const v = view({ start: 10 });
    v.select(13);
    v.selection.handleCurrentChange(null);
    expect(v.selection.globalSelectedIndex.value).toBe(13);
    expect(v.selection.selectedRowIndex.value).toBe(3);
    expect(v.selection.selectedRow.value).toEqual({ hit: 13 });
  });

  it("keeps the selection over window moves and shows it again when the window returns", () => {
    const v = view();
    v.select(4);
    v.state.currentStartPosition.value = 12;
    v.reply();
    expect(v.selection.selectedRow.value).toBeNull();
    v.state.currentStartPosition.value = 0;
    v.reply();
    expect(v.selection.selectedRow.value).toEqual({ hit: 4 });
    expect(v.highlighted).toEqual([null, 4]);
  });

  it("moves inside the window without fetching", () => {
    const v = view();
    v.select(3);
    v.selection.moveSelection("down");
    expect(v.selection.selectedRow.value).toEqual({ hit: 4 });
    expect(v.highlighted).toEqual([4]);
    expect(v.fetched).toEqual([]);
  });

  it("scrolls by one hit past the window's edge and selects nothing until the rows arrive", () => {
    const v = view();
    v.select(9);
    v.selection.moveSelection("down");
    expect(v.state.currentStartPosition.value).toBe(1);
    expect(v.state.currentPage.value).toBe(1);
    expect(v.fetched).toEqual([{ start: 1, end: 10 }]);
    expect(v.selection.selectedRow.value).toBeNull();
    v.reply();
    expect(v.selection.selectedRow.value).toEqual({ hit: 10 });
  });

  it.each([
    ["up with no selection", -1, "up", 15, 2, true],
    ["down past the edge within page 1", 9, "down", 1, 1, false],
  ] as const)(
    "moving %s keeps the new window start when the page number follows",
    (_l, hit, dir, start, page, exempt) => {
      const v = view({ bar: true });
      if (hit >= 0) v.select(hit);
      v.selection.moveSelection(dir);
      expect(v.state.currentStartPosition.value).toBe(start);
      expect(v.state.currentPage.value).toBe(page);
      // Without the exemption the page rule would snap the window back to the page's first hit.
      expect(v.state.flags.ignoreCurrentPageWatch).toBe(exempt);
    },
  );

  it("fetches the next window itself when the bar is shown, and the bar follows", () => {
    const v = view({ bar: true });
    v.select(9);
    v.selection.moveSelection("down");
    expect(v.fetched).toEqual([{ start: 1, end: 10 }]);
    expect(v.barMoves).toEqual([1]);
    expect(v.state.flags.ignoreNextScrollbarEvent).toBe(false);
  });

  it.each([
    ["up from the first hit", 0, 0, "up", { start: 15, end: 24 }, 24, 2],
    ["down from the last hit", 15, 24, "down", { start: 0, end: 9 }, 0, 1],
  ] as const)(
    "wraps %s, exempting the page change and the bar's own event",
    (_l, start, hit, dir, win, selected, page) => {
      const v = view({ start, bar: true });
      v.select(hit);
      v.selection.moveSelection(dir);
      expect(v.fetched).toEqual([win]);
      expect(v.barMoves).toEqual([win.start]);
      expect(v.state.flags.ignoreNextScrollbarEvent).toBe(true);
      expect(v.state.currentPage.value).toBe(page);
      expect(v.state.flags.ignoreCurrentPageWatch).toBe(true);
      v.reply();
      expect(v.selection.selectedRow.value).toEqual({ hit: selected });
    },
  );

  it("does not arm the page exemption when a wrap stays on the same page", () => {
    const v = view({ total: 4 });
    v.select(0);
    v.selection.moveSelection("up");
    expect(v.fetched).toEqual([{ start: 0, end: 3 }]);
    expect(v.state.flags.ignoreCurrentPageWatch).toBe(false);
    expect(v.state.flags.ignoreNextScrollbarEvent).toBe(false);
  });

  it("stays within the shown rows with page selection", () => {
    const v = view({ start: 10, pageSelection: true, bar: true });
    v.select(19);
    v.selection.moveSelection("down");
    expect(v.selection.selectedRow.value).toEqual({ hit: 10 });
    expect(v.highlighted).toEqual([10]);
    expect(v.fetched).toEqual([]);
    expect(v.barMoves).toEqual([]);
  });

  it("forgets the selection on a new search", () => {
    const v = view();
    v.select(2);
    v.selection.clearSelection();
    expect(v.selection.selectedRow.value).toBeNull();
    v.selection.moveSelection("down");
    expect(v.selection.selectedRow.value).toEqual({ hit: 0 });
  });
});
