// The content search's keys while its condition dialog may be open. Closed, every key is the
// view's own; open, the embedded file search takes the keys and this view acts on Escape only,
// closing the embedded preview or menu first, then the dialog. An Escape that closes a drop-down
// of the dialog's form has been handled by the drop-down: the dialog and its edits stay.
//
// API: useConditionDialogKeys(options)   adds the document key listeners on mount, removes them
//      before unmount

import { onBeforeUnmount, onMounted, type Ref } from "vue";

/** What Escape closes inside the dialog, before the dialog itself. */
export interface EmbeddedSearchOverlays {
  previewVisible: boolean;
  menu: { contextMenuVisible: { value: boolean }; closeContextMenu(): void };
}

export interface ConditionDialogKeysOptions {
  dialogVisible: Ref<boolean>;
  embedded: () => EmbeddedSearchOverlays | null;
  /** `matchShortcut` of the view's shortcuts, for Escape. */
  matchShortcut(event: KeyboardEvent, action: string): boolean;
  /** The view's key handler, for keys while the dialog is closed. */
  viewKeys(event: KeyboardEvent): void;
}

// A drop-down closes on its own Escape before the key reaches the document, so whether one was
// open is read as the key starts down the page: a control of the dialog shows its list (an open
// section of the form, the advanced options, is no drop-down), or the key comes from inside a
// list's panel, which the page holds apart from the dialog.
const OPEN_DROP_DOWN = '.condition-dialog [aria-expanded="true"]:not(.el-collapse-item__header)';
const DROP_DOWN_PANEL = ".el-popper";

export function useConditionDialogKeys(options: ConditionDialogKeysOptions): void {
  const { dialogVisible, matchShortcut } = options;
  let escapeClosesDropDown = false;

  function noteOpenDropDown(event: KeyboardEvent): void {
    const fromPanel = event.target instanceof Element && event.target.closest(DROP_DOWN_PANEL) !== null;
    escapeClosesDropDown =
      dialogVisible.value &&
      matchShortcut(event, "escape") &&
      (fromPanel || document.querySelector(OPEN_DROP_DOWN) !== null);
  }

  function handleKeydown(event: KeyboardEvent): void {
    if (!dialogVisible.value) return options.viewKeys(event);
    if (!matchShortcut(event, "escape") || escapeClosesDropDown) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const view = options.embedded();
    if (view?.previewVisible) view.previewVisible = false;
    else if (view?.menu.contextMenuVisible.value) view.menu.closeContextMenu();
    else dialogVisible.value = false;
  }

  onMounted(() => {
    document.addEventListener("keydown", noteOpenDropDown, true);
    document.addEventListener("keydown", handleKeydown);
  });
  onBeforeUnmount(() => {
    document.removeEventListener("keydown", noteOpenDropDown, true);
    document.removeEventListener("keydown", handleKeydown);
  });
}
