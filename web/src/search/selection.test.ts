import { describe, expect, it } from "vitest";
import {
  isSelectionUsable,
  NO_SELECTION,
  pageCount,
  rowIndexInWindow,
  stepSelection,
  type SelectionState,
  type StepDirection,
} from "./selection";

/** 25 hits, page size 10, the window starting at `start` with its rows shown. */
function state(globalIndex: number, start: number, total = 25, pageSize = 10): SelectionState {
  const rowCount = Math.max(0, Math.min(pageSize, total - start));
  return {
    total,
    pageSize,
    start,
    globalIndex,
    rowIndex: rowIndexInWindow(globalIndex, total, start, pageSize),
    rowCount,
  };
}

describe("rowIndexInWindow", () => {
  it.each([
    [12, 25, 10, 10, 2],
    [10, 25, 10, 10, 0],
    [19, 25, 10, 10, 9],
    [9, 25, 10, 10, NO_SELECTION],
    [20, 25, 10, 10, NO_SELECTION],
    [NO_SELECTION, 25, 0, 10, NO_SELECTION],
    // An index beyond the result, e.g. after a new total, is no selection.
    [24, 20, 15, 10, NO_SELECTION],
    [20, 20, 15, 10, NO_SELECTION],
    [19, 20, 15, 10, 4],
  ])(
    "hit %i of %i in window from %i (size %i) is row %i",
    (globalIndex, total, start, pageSize, expected) => {
      expect(rowIndexInWindow(globalIndex, total, start, pageSize)).toBe(expected);
    },
  );
});

describe("isSelectionUsable", () => {
  it.each([
    ["a placed selection", { globalIndex: 12, rowIndex: 2, rowCount: 10 }, true],
    ["no selection", { globalIndex: NO_SELECTION, rowIndex: NO_SELECTION, rowCount: 10 }, false],
    ["a hit outside the window", { globalIndex: 14, rowIndex: NO_SELECTION, rowCount: 10 }, false],
    ["a row not shown (short reply)", { globalIndex: 27, rowIndex: 7, rowCount: 5 }, false],
  ])("%s", (_label, selection, expected) => {
    expect(isSelectionUsable(selection)).toBe(expected);
  });
});

describe("stepSelection over the whole result (25 hits, page size 10)", () => {
  it.each<[string, SelectionState, StepDirection, ReturnType<typeof stepSelection>]>([
    ["down inside the window", state(3, 0), "down", { kind: "inWindow", globalIndex: 4 }],
    ["up inside the window", state(3, 0), "up", { kind: "inWindow", globalIndex: 2 }],
    [
      "down past the last row scrolls by one",
      state(9, 0),
      "down",
      { kind: "scroll", globalIndex: 10, start: 1 },
    ],
    ["up past the first row scrolls by one", state(1, 1), "up", { kind: "scroll", globalIndex: 0, start: 0 }],
    [
      "down at the end of the last window wraps",
      state(24, 15),
      "down",
      { kind: "wrap", globalIndex: 0, start: 0, end: 9 },
    ],
    [
      "up on the very first hit wraps",
      state(0, 0),
      "up",
      { kind: "wrap", globalIndex: 24, start: 15, end: 24 },
    ],
    [
      "no selection, down selects the first hit",
      state(NO_SELECTION, 0),
      "down",
      { kind: "inWindow", globalIndex: 0 },
    ],
    [
      "no selection, up selects the last hit",
      state(NO_SELECTION, 0),
      "up",
      { kind: "scroll", globalIndex: 24, start: 15 },
    ],
    // The window was moved away (wheel) from the selection: the step brings the hit to the edge.
    [
      "down with the hit above the window",
      state(2, 12),
      "down",
      { kind: "scroll", globalIndex: 3, start: 0 },
    ],
    ["up with the hit below the window", state(20, 0), "up", { kind: "scroll", globalIndex: 19, start: 15 }],
    ["up with the hit above the window", state(2, 12), "up", { kind: "scroll", globalIndex: 1, start: 0 }],
    [
      "down with the hit below the window",
      state(20, 0),
      "down",
      { kind: "scroll", globalIndex: 21, start: 15 },
    ],
  ])("%s", (_label, before, direction, expected) => {
    expect(stepSelection(before, direction, false)).toEqual(expected);
  });

  it("never starts a window past the last full one", () => {
    const step = stepSelection(state(NO_SELECTION, 0, 12, 10), "up", false);
    expect(step).toEqual({ kind: "scroll", globalIndex: 11, start: 2 });
  });

  it("wraps within one short window without leaving start 0", () => {
    expect(stepSelection(state(0, 0, 4, 10), "up", false)).toEqual({
      kind: "wrap",
      globalIndex: 3,
      start: 0,
      end: 3,
    });
  });

  it("walks every hit downwards and back to the first", () => {
    let current = state(NO_SELECTION, 0);
    const visited: number[] = [];
    for (let i = 0; i < 26; i++) {
      const step = stepSelection(current, "down", false);
      if (step.kind === "none" || step.kind === "row") throw new Error(`unexpected ${step.kind}`);
      visited.push(step.globalIndex);
      current = state(step.globalIndex, step.kind === "inWindow" ? current.start : step.start);
      expect(current.rowIndex).not.toBe(NO_SELECTION);
    }
    expect(visited).toEqual([...Array(25).keys(), 0]);
  });
});

describe("stepSelection with page selection", () => {
  it.each<[string, SelectionState, StepDirection, ReturnType<typeof stepSelection>]>([
    [
      "down on the last row goes to the first row",
      state(19, 10),
      "down",
      { kind: "row", rowIndex: 0, globalIndex: 10 },
    ],
    [
      "up on the first row goes to the last row",
      state(10, 10),
      "up",
      { kind: "row", rowIndex: 9, globalIndex: 19 },
    ],
    ["down in the middle", state(12, 10), "down", { kind: "row", rowIndex: 3, globalIndex: 13 }],
    [
      "down without a selection takes the first row",
      state(NO_SELECTION, 10),
      "down",
      { kind: "row", rowIndex: 0, globalIndex: 10 },
    ],
    [
      "up without a selection takes the last row",
      state(NO_SELECTION, 10),
      "up",
      { kind: "row", rowIndex: 9, globalIndex: 19 },
    ],
    [
      "the short last page wraps over its own rows",
      state(24, 20),
      "down",
      { kind: "row", rowIndex: 0, globalIndex: 20 },
    ],
  ])("%s", (_label, before, direction, expected) => {
    expect(stepSelection(before, direction, true)).toEqual(expected);
  });

  it("does nothing while no rows are shown", () => {
    expect(stepSelection({ ...state(NO_SELECTION, 0), rowCount: 0 }, "down", true)).toEqual({ kind: "none" });
  });
});

it("does nothing without hits", () => {
  expect(stepSelection(state(NO_SELECTION, 0, 0), "down", false)).toEqual({ kind: "none" });
});

it.each([
  [0, 10, 0],
  [25, 10, 3],
  [30, 10, 3],
  [1, 10, 1],
])("pageCount(%i, %i) = %i", (total, size, expected) => {
  expect(pageCount(total, size)).toBe(expected);
});
