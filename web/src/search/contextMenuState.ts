// The row context menu of a result view: opened by a right click or from the keyboard, where the
// arrow keys walk its entries. Running an entry closes the menu first, then calls the view's handler.
//
// API: useResultContextMenu(handlers) -> {
//   contextMenuVisible, contextMenuPosition {x, y}, contextMenuRow, keyboardMenuMode, selectedMenuIndex
//   contextMenuEntries                    ComputedRef<ContextMenuEntry[]> for the row and the mode
//   handleRowContextmenu(row, column, event)   the table's right click
//   showKeyboardContextMenu(row, rowElement)   from the keyboard, beside the drawn row
//   moveMenuHighlight(+1 | -1)            wraps around
//   runHighlightedEntry(), selectEntry(entry), closeContextMenu()
// }

import { computed, ref, shallowRef } from "vue";
import {
  buildContextMenuEntries,
  type ContextMenuMode,
  runContextMenuAction,
  type ContextMenuEntry,
  type ContextMenuHandlers,
  type ContextMenuRow,
} from "./contextMenuEntries";

/** The keyboard menu opens this far left of the row's right edge. */
const KEYBOARD_MENU_OFFSET_X = 200;

/** The drawn body row at `index` of an Element Plus table, if it is drawn. */
export function tableBodyRow(tableElement: Element | null | undefined, index: number): Element | null {
  return tableElement?.querySelectorAll(".el-table__body tr.el-table__row")[index] ?? null;
}

export function useResultContextMenu<Row extends ContextMenuRow>(
  handlers: ContextMenuHandlers<Row>,
  buildEntries: (row: Row, mode: ContextMenuMode) => ContextMenuEntry[] = buildContextMenuEntries,
) {
  const contextMenuVisible = ref(false);
  const contextMenuPosition = ref({ x: 0, y: 0 });
  const contextMenuRow = shallowRef<Row | null>(null);
  const keyboardMenuMode = ref(false);
  const selectedMenuIndex = ref(-1);

  const contextMenuEntries = computed(() =>
    contextMenuRow.value
      ? buildEntries(contextMenuRow.value, keyboardMenuMode.value ? "keyboard" : "mouse")
      : [],
  );

  function closeContextMenu(): void {
    contextMenuVisible.value = false;
    keyboardMenuMode.value = false;
    selectedMenuIndex.value = -1;
  }

  function handleRowContextmenu(row: Row, _column: unknown, event: MouseEvent): void {
    event.preventDefault();
    closeContextMenu();
    contextMenuRow.value = row;
    contextMenuPosition.value = { x: event.clientX, y: event.clientY };
    contextMenuVisible.value = true;
  }

  function showKeyboardContextMenu(row: Row, rowElement: Element | null | undefined): void {
    contextMenuRow.value = row;
    if (rowElement) {
      const rect = rowElement.getBoundingClientRect();
      contextMenuPosition.value = { x: rect.right - KEYBOARD_MENU_OFFSET_X, y: rect.top + rect.height / 2 };
    }
    contextMenuVisible.value = true;
    keyboardMenuMode.value = true;
    selectedMenuIndex.value = 0;
  }

  function moveMenuHighlight(delta: 1 | -1): void {
    const count = contextMenuEntries.value.length;
    if (count === 0) return;
    selectedMenuIndex.value = (((selectedMenuIndex.value + delta) % count) + count) % count;
  }

  function selectEntry(entry: ContextMenuEntry): void {
    const row = contextMenuRow.value;
    closeContextMenu();
    if (row) runContextMenuAction(entry.action, row, handlers);
  }

  function runHighlightedEntry(): void {
    const entry = contextMenuEntries.value[selectedMenuIndex.value];
    if (entry) selectEntry(entry);
    else closeContextMenu();
  }

  return {
    contextMenuVisible,
    contextMenuPosition,
    contextMenuRow,
    keyboardMenuMode,
    selectedMenuIndex,
    contextMenuEntries,
    handleRowContextmenu,
    showKeyboardContextMenu,
    moveMenuHighlight,
    selectEntry,
    runHighlightedEntry,
    closeContextMenu,
  };
}

export type ResultContextMenu<Row extends ContextMenuRow> = ReturnType<typeof useResultContextMenu<Row>>;
