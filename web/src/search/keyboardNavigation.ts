// The result view's document key handler: every key goes through the shortcut registry (view
// "search" plus "global"), except while the keyboard-opened row menu takes the arrow keys. The first
// rule whose shortcut matches decides; "consume" means the browser's default action is prevented.
// Keys that belong to a dialog, drop-down or message box never act on the view.
//
// API: createSearchKeyHandler(options) -> (event: KeyboardEvent) => void
//      useSearchKeyboard(options) -> { handleKeydown }   adds the document key-down handler and a
//        click handler that closes the row menu on mount, removes both before unmount

import { onBeforeUnmount, onMounted, type Ref } from "vue";
import { handleKeyboardMenuKey, isTextField } from "@/shared/keyboardMenu";
import { isShortcutBlocked } from "@/shared/shortcuts";
import type { ContextMenuHandlers, ContextMenuRow } from "./contextMenuEntries";
import { tableBodyRow, type ResultContextMenu } from "./contextMenuState";
import { cycledKind, toggledPlugin } from "./keyboardFormShortcuts";
import { saveFormPref } from "./searchPrefs";
import { pageCount } from "./selection";
import type { ResultSelection } from "./selectionState";

export interface SearchKeyboardOptions<Row extends ContextMenuRow> {
  /** `matchShortcut` of `useKeyboardShortcuts("search")`. */
  matchShortcut(event: KeyboardEvent, action: string): boolean;
  /** Whether the view takes keys now; an embedded view only while its dialog is open. */
  isActive?(): boolean;
  /** The view sits in another view's dialog, whose Escape closes that dialog instead of resetting this view. */
  embedded?: boolean;
  /** The element the view is drawn in, so a dialog that embeds the view does not silence it. */
  viewRoot?(): Element | null;
  /** The result table's root element: focused by the arrow keys, its drawn rows place the menu. */
  tableElement(): HTMLElement | null;
  selection: ResultSelection<Row>;
  menu: ResultContextMenu<Row>;
  handlers: ContextMenuHandlers<Row>;
  totalResults: Ref<number>;
  pageSize: Ref<number>;
  currentPage: Readonly<Ref<number>>;
  previewVisible: Ref<boolean>;
  /** The view's search form; the plugin and kind keys change it, which starts a search. Views
   * without those keys leave it out. */
  form?: Ref<{ content_plugin: string[]; kind: number }>;
  /** Stores what the plugin and kind keys changed (default: under the file search's keys). */
  storeFormKeys?: { plugins(plugins: readonly string[]): void; kind(kind: number): void };
  /** Focuses the search box and selects its whole text. */
  focusSearchBox(): void;
  /** Shows another page: searches it (and clears the selection). */
  showPage(page: number): void;
  /** The view's Reset. */
  reset(): void;
  /** Opens the advanced options panel when closed, closes it when open; views without one leave it out. */
  toggleAdvanced?(): void;
}

const PLUGIN_ACTIONS: Record<string, string> = {
  togglePlugin1: "",
  togglePlugin2: "pinyin",
  togglePlugin3: "pinyin_first_letter",
};

export function createSearchKeyHandler<Row extends ContextMenuRow>(options: SearchKeyboardOptions<Row>) {
  const { selection, menu, handlers, totalResults, pageSize, currentPage, previewVisible } = options;
  const matches = (event: KeyboardEvent, action: string) => options.matchShortcut(event, action);
  const consume = (event: KeyboardEvent) => event.preventDefault();
  const lastPage = () => pageCount(totalResults.value, pageSize.value);
  const store = options.storeFormKeys ?? { plugins: saveFormPref.contentPlugins, kind: saveFormPref.kind };

  function changePage(delta: 1 | -1): boolean {
    const target = currentPage.value + delta;
    if (target < 1 || target > lastPage()) return false;
    options.showPage(target);
    return true;
  }

  function handleEscape(event: KeyboardEvent, blocked: boolean): void {
    // The preview is this view's own dialog and leaves Escape to the view; any other overlay
    // handles its Escape itself (close or cancel), and the view must not reset under it.
    if (!previewVisible.value && blocked) return;
    consume(event);
    event.stopImmediatePropagation();
    if (previewVisible.value) previewVisible.value = false;
    else if (menu.contextMenuVisible.value) menu.closeContextMenu();
    else options.reset();
  }

  const keyboardMenu = {
    moveHighlight: (delta: -1 | 1) => menu.moveMenuHighlight(delta),
    runHighlighted: () => menu.runHighlightedEntry(),
    close: () => menu.closeContextMenu(),
  };
  const handleMenuKey = (event: KeyboardEvent) => void handleKeyboardMenuKey(event, keyboardMenu);

  /** Row actions act only on a usable selection, and leave the key alone without one. */
  function onSelectedRow(event: KeyboardEvent, act: (row: Row) => void): void {
    const row = selection.selectedRow.value;
    if (!row) return;
    consume(event);
    act(row);
  }

  function togglePlugin(plugin: string): void {
    if (!options.form) return;
    const form = options.form.value;
    form.content_plugin = toggledPlugin(form.content_plugin, plugin);
    store.plugins(form.content_plugin);
  }

  return function handleKeydown(event: KeyboardEvent): void {
    if (options.isActive && !options.isActive()) return;
    const blocked = isShortcutBlocked(event, options.viewRoot?.());
    if (matches(event, "escape")) return options.embedded ? undefined : handleEscape(event, blocked);
    if (blocked || previewVisible.value) return;
    if (menu.contextMenuVisible.value && menu.keyboardMenuMode.value) return handleMenuKey(event);

    if (matches(event, "openItem")) return onSelectedRow(event, (row) => handlers.handleRun(row, false));
    if (matches(event, "focusSearch")) {
      consume(event);
      menu.closeContextMenu();
      options.focusSearchBox();
      return;
    }
    if (matches(event, "prevPage") || matches(event, "nextPage")) {
      consume(event);
      menu.closeContextMenu();
      changePage(matches(event, "prevPage") ? -1 : 1);
      return;
    }
    if (matches(event, "navigateUp") || matches(event, "navigateDown")) {
      if (totalResults.value <= 0) return;
      consume(event);
      options.tableElement()?.focus();
      selection.moveSelection(matches(event, "navigateUp") ? "up" : "down");
      return;
    }
    if (matches(event, "openMenu")) {
      const row = selection.selectedRow.value;
      if (!row || totalResults.value <= 0) return;
      consume(event);
      menu.showKeyboardContextMenu(
        row,
        tableBodyRow(options.tableElement(), selection.selectedRowIndex.value),
      );
      return;
    }
    if (matches(event, "closeMenu")) {
      if (!menu.contextMenuVisible.value) return;
      consume(event);
      menu.closeContextMenu();
      return;
    }
    if (options.toggleAdvanced && matches(event, "toggleAdvanced")) {
      consume(event);
      options.toggleAdvanced();
      return;
    }
    if (matches(event, "preview")) {
      // Space must still type a blank into the search box; folders have no preview.
      if (isTextField(document.activeElement) || selection.selectedRow.value?.folder !== false) return;
      return onSelectedRow(event, (row) => handlers.handlePreview(row));
    }
    if (matches(event, "locateFile")) return onSelectedRow(event, (row) => handlers.handleLocate(row));
    if (matches(event, "copy")) return onSelectedRow(event, (row) => handlers.handleCopy(row));
    if (matches(event, "cut")) return onSelectedRow(event, (row) => handlers.handleCut(row));
    if (matches(event, "pageUp") || matches(event, "pageDown")) {
      if (changePage(matches(event, "pageUp") ? -1 : 1)) consume(event);
      return;
    }
    for (const [action, plugin] of Object.entries(PLUGIN_ACTIONS)) {
      if (!matches(event, action)) continue;
      consume(event);
      togglePlugin(plugin);
      return;
    }
    if (options.form && matches(event, "cycleKind")) {
      consume(event);
      const form = options.form.value;
      form.kind = cycledKind(form.kind);
      store.kind(form.kind);
    }
  };
}

export function useSearchKeyboard<Row extends ContextMenuRow>(options: SearchKeyboardOptions<Row>) {
  const handleKeydown = createSearchKeyHandler(options);
  const handleDocumentClick = () => options.menu.closeContextMenu();
  onMounted(() => {
    document.addEventListener("keydown", handleKeydown);
    document.addEventListener("click", handleDocumentClick);
  });
  onBeforeUnmount(() => {
    document.removeEventListener("keydown", handleKeydown);
    document.removeEventListener("click", handleDocumentClick);
  });
  return { handleKeydown };
}
