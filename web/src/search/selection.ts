// Arithmetic of the selected hit: where it sits in the shown window, and what one arrow-key step
// does to the selection and to the window. The selection is kept as an index over ALL hits, so it
// survives window moves and comes back when the window returns to it.

import { windowAt } from "@/app/api";
import { maxStartPosition } from "./resultWindow";

export const NO_SELECTION = -1;

export interface SelectionState {
  /** Hits of the whole result. */
  total: number;
  pageSize: number;
  /** Index of the first hit of the window. */
  start: number;
  /** Index of the selected hit among all hits, or NO_SELECTION. */
  globalIndex: number;
  /** Index of the selected hit among the shown rows, or NO_SELECTION. */
  rowIndex: number;
  /** Rows shown at the moment. */
  rowCount: number;
}

/** Position of the selected hit among the shown rows, NO_SELECTION when it lies outside the window. */
export function rowIndexInWindow(
  globalIndex: number,
  total: number,
  start: number,
  pageSize: number,
): number {
  const inResult = globalIndex >= 0 && globalIndex < total;
  const inWindow = globalIndex >= start && globalIndex <= windowAt(start, pageSize).end;
  return inResult && inWindow ? globalIndex - start : NO_SELECTION;
}

/** The selected row may be acted on: there is a selection and its row is among the shown rows. */
export function isSelectionUsable(state: Pick<SelectionState, "globalIndex" | "rowIndex" | "rowCount">) {
  const { globalIndex, rowIndex, rowCount } = state;
  return globalIndex >= 0 && rowIndex >= 0 && rowIndex < rowCount;
}

export type StepDirection = "up" | "down";

export type SelectionStep =
  /** Nothing to move over. */
  | { kind: "none" }
  /** Page selection: another row of the same window; nothing is fetched. */
  | { kind: "row"; rowIndex: number; globalIndex: number }
  /** The new hit is inside the window: place the selection there; nothing is fetched. */
  | { kind: "inWindow"; globalIndex: number }
  /**
   * The window moves to `start`; the selection is placed when its rows arrive.
   * Until then the shown rows are the old window's, so no row counts as selected.
   */
  | { kind: "scroll"; globalIndex: number; start: number }
  /** From the first hit to the last or back: the window jumps to `start..end`. */
  | { kind: "wrap"; globalIndex: number; start: number; end: number };

function pageSelectionStep(state: SelectionState, direction: StepDirection): SelectionStep {
  const { rowCount, rowIndex, start } = state;
  if (rowCount === 0) return { kind: "none" };
  const last = rowCount - 1;
  let next: number;
  if (direction === "up") next = rowIndex <= 0 ? last : rowIndex - 1;
  else next = rowIndex >= last ? 0 : rowIndex + 1;
  return { kind: "row", rowIndex: next, globalIndex: start + next };
}

function wholeResultStep(state: SelectionState, direction: StepDirection): SelectionStep {
  const { total, pageSize, start, globalIndex: current } = state;
  const up = direction === "up";
  if (up && start === 0 && current === 0) {
    const wrapStart = Math.max(0, total - pageSize);
    return { kind: "wrap", globalIndex: total - 1, start: wrapStart, end: total - 1 };
  }
  if (!up && current === total - 1) {
    return { kind: "wrap", globalIndex: 0, ...windowAt(0, pageSize) };
  }

  let next: number;
  if (up) next = current <= 0 ? total - 1 : current - 1;
  else next = current >= total - 1 ? 0 : current + 1;

  const windowEnd = windowAt(start, pageSize).end;
  if (next >= start && next <= windowEnd) return { kind: "inWindow", globalIndex: next };

  // A step onto the hit next to the window scrolls by one hit, like a list. Any other hit outside
  // (the wheel moved the window away from the selection) is brought to the window's edge, so the
  // selection is always shown after a step.
  let newStart: number;
  if (next < start) newStart = up && next === start - 1 ? start - 1 : Math.max(0, next - pageSize + 1);
  else newStart = !up && next === windowEnd + 1 ? Math.min(start + 1, total - pageSize) : next;
  newStart = Math.min(newStart, maxStartPosition(total, pageSize));
  return { kind: "scroll", globalIndex: next, start: newStart };
}

/** One arrow-key step; `pageSelection` keeps the step within the shown rows. */
export function stepSelection(
  state: SelectionState,
  direction: StepDirection,
  pageSelection: boolean,
): SelectionStep {
  if (state.total <= 0) return { kind: "none" };
  return pageSelection ? pageSelectionStep(state, direction) : wholeResultStep(state, direction);
}

export function pageCount(total: number, pageSize: number): number {
  return Math.ceil(total / pageSize);
}
