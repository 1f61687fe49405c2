// State every result view keeps for its frame: the selection over the shown rows, drawn as the
// table's current row, and the preview dialog.
import { ref, type Ref } from "vue";
import type { FileInfo } from "@/shared/preview";
import { useResultSelection, type ResultSelectionOptions } from "../selectionState";
import type { ShownRow } from "../useWindowedResults";

type WindowState = Omit<ResultSelectionOptions<ShownRow>, "pageSize" | "pageSelection" | "setCurrentRow">;

export function useTableSelection(
  windows: WindowState,
  layout: { pageSize: Ref<number>; pageSelection: Ref<boolean> },
  table: Ref<{ setCurrentRow: (row: ShownRow | null) => void } | null>,
) {
  return useResultSelection<ShownRow>({
    ...windows,
    ...layout,
    setCurrentRow: (row) => table.value?.setCurrentRow(row),
  });
}

/** The preview dialog: shown, and of which file. */
export function usePreviewState() {
  return { visible: ref(false), file: ref<FileInfo | null>(null) };
}
