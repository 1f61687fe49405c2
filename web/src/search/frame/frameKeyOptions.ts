// The keyboard's view of a result frame: the parts the frame draws, under the names the key
// handler takes them by, so that each view adds only its own keys and form.
import type { Ref } from "vue";
import type { ContextMenuHandlers, ContextMenuRow } from "../contextMenuEntries";
import type { ResultContextMenu } from "../contextMenuState";
import type { SearchKeyboardOptions } from "../keyboardNavigation";
import type { ResultSelection } from "../selectionState";

type FrameKeyOptions<Row extends ContextMenuRow> = Pick<
  SearchKeyboardOptions<Row>,
  | "viewRoot"
  | "tableElement"
  | "selection"
  | "menu"
  | "handlers"
  | "totalResults"
  | "pageSize"
  | "currentPage"
  | "showPage"
  | "previewVisible"
>;

export interface FrameKeyParts<Row extends ContextMenuRow> {
  windows: {
    totalResults: Ref<number>;
    currentPage: Readonly<Ref<number>>;
    handlePageChange: (page: number) => void;
  };
  selection: ResultSelection<Row>;
  menu: ResultContextMenu<Row>;
  rowActions: ContextMenuHandlers<Row>;
  previewVisible: Ref<boolean>;
}

export function frameKeyOptions<Row extends ContextMenuRow>(
  parts: FrameKeyParts<Row>,
  pageSize: Ref<number>,
  root: Ref<Element | null>,
  table: Ref<{ root: HTMLElement | null } | null>,
): FrameKeyOptions<Row> {
  return {
    viewRoot: () => root.value,
    tableElement: () => table.value?.root ?? null,
    selection: parts.selection,
    menu: parts.menu,
    handlers: parts.rowActions,
    totalResults: parts.windows.totalResults,
    pageSize,
    currentPage: parts.windows.currentPage,
    showPage: parts.windows.handlePageChange,
    previewVisible: parts.previewVisible,
  };
}
