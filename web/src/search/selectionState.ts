// The selected hit of a result view, kept as an index over all hits, and the arrow-key steps that
// move it across result windows. The view hands in its window state as refs, and the result
// windows' own call that shows another window: the window, its page number, the position bar and
// the fetch are theirs, the selection is this module's.
//
// API: useResultSelection(options) -> {
//   selectedRow                             ComputedRef<Row | null>: the usable selection's row
//   updateSelectionFromGlobalIndex()        re-place the selection after the rows changed
//   handleCurrentChange(row)                the table's current-row change (mouse or view)
//   clearSelection()                        a new search
//   moveSelection("up" | "down")            one arrow-key step
// }

import { computed, type Ref } from "vue";
import { windowAt } from "@/app/api";
import type { HitWindow } from "./resultWindow";
import {
  isSelectionUsable,
  NO_SELECTION,
  rowIndexInWindow,
  stepSelection,
  type StepDirection,
} from "./selection";

/** The window state and calls of the result windows (named as `useResultWindows` returns them). */
export interface ResultSelectionOptions<Row> {
  searchResults: Ref<Row[]>;
  totalResults: Ref<number>;
  pageSize: Ref<number>;
  currentStartPosition: Readonly<Ref<number>>;
  globalSelectedIndex: Ref<number>;
  selectedRowIndex: Ref<number>;
  /** Shows and fetches another window for a selection that left the shown one. */
  showSelectionWindow(window: HitWindow): void;
  /** Arrow keys move only within the shown rows. */
  pageSelection: Ref<boolean>;
  /** Highlights a row as the table's current row; null removes the highlight. */
  setCurrentRow(row: Row | null): void;
}

/** What placing the selection reads and sets: the shown window and the two indexes. */
export type PlacementState<Row> = Pick<
  ResultSelectionOptions<Row>,
  | "searchResults"
  | "totalResults"
  | "pageSize"
  | "currentStartPosition"
  | "globalSelectedIndex"
  | "selectedRowIndex"
  | "setCurrentRow"
>;

/**
 * Places the selection after the rows changed: inside the shown window the row becomes the
 * table's current row; outside it the table has none, and the global index stays for later.
 */
export function selectionPlacer<Row>(state: PlacementState<Row>): () => void {
  return () => {
    state.selectedRowIndex.value = rowIndexInWindow(
      state.globalSelectedIndex.value,
      state.totalResults.value,
      state.currentStartPosition.value,
      state.pageSize.value,
    );
    state.setCurrentRow(state.searchResults.value[state.selectedRowIndex.value] ?? null);
  };
}

export function useResultSelection<Row>(options: ResultSelectionOptions<Row>) {
  const { searchResults, totalResults, pageSize, currentStartPosition } = options;
  const { globalSelectedIndex, selectedRowIndex } = options;

  const selectedRow = computed<Row | null>(() => {
    const usable = isSelectionUsable({
      globalIndex: globalSelectedIndex.value,
      rowIndex: selectedRowIndex.value,
      rowCount: searchResults.value.length,
    });
    return usable ? searchResults.value[selectedRowIndex.value] : null;
  });

  const updateSelectionFromGlobalIndex = selectionPlacer(options);

  function handleCurrentChange(row: Row | null): void {
    if (row === null) return;
    const index = searchResults.value.indexOf(row);
    if (index < 0) return;
    selectedRowIndex.value = index;
    globalSelectedIndex.value = currentStartPosition.value + index;
  }

  function clearSelection(): void {
    globalSelectedIndex.value = NO_SELECTION;
    selectedRowIndex.value = NO_SELECTION;
  }

  function moveSelection(direction: StepDirection): void {
    const step = stepSelection(
      {
        total: totalResults.value,
        pageSize: pageSize.value,
        start: currentStartPosition.value,
        globalIndex: globalSelectedIndex.value,
        rowIndex: selectedRowIndex.value,
        rowCount: searchResults.value.length,
      },
      direction,
      options.pageSelection.value,
    );
    switch (step.kind) {
      case "none":
        return;
      case "row":
        selectedRowIndex.value = step.rowIndex;
        globalSelectedIndex.value = step.globalIndex;
        options.setCurrentRow(searchResults.value[step.rowIndex] ?? null);
        return;
      case "inWindow":
        globalSelectedIndex.value = step.globalIndex;
        updateSelectionFromGlobalIndex();
        return;
      case "scroll":
      case "wrap":
        globalSelectedIndex.value = step.globalIndex;
        // The shown rows still belong to the old window until the reply places the selection.
        selectedRowIndex.value = NO_SELECTION;
        options.showSelectionWindow(
          step.kind === "wrap" ? { start: step.start, end: step.end } : windowAt(step.start, pageSize.value),
        );
        return;
    }
  }

  return {
    globalSelectedIndex,
    selectedRowIndex,
    selectedRow,
    updateSelectionFromGlobalIndex,
    handleCurrentChange,
    clearSelection,
    moveSelection,
  };
}

export type ResultSelection<Row> = ReturnType<typeof useResultSelection<Row>>;
