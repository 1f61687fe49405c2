// The panel's document key handler: bindings of view "launcherPanel" plus the global Escape, through
// the shared registry; the keyboard-opened item menu reads its keys directly. The first rule that
// matches decides; "consume" prevents the browser's default. Keys typed in the panel's dialogs and
// message boxes (and any other overlay) never reach these rules.
//
// API: createPanelKeyHandler(options) -> (event: KeyboardEvent) => void

import type { Ref } from "vue";
import { handleKeyboardMenuKey, isTextField } from "@/shared/keyboardMenu";
import { isShortcutBlocked } from "@/shared/shortcuts";
import type { LauncherItem } from "./launcherModel";
import type { ItemMenu } from "./useItemMenu";

export interface PanelKeyboardOptions {
  matchShortcut(event: KeyboardEvent, action: string): boolean;
  viewRoot(): Element | null;
  menu: ItemMenu;
  previewVisible: Ref<boolean>;
  visibleItems: Ref<LauncherItem[]>;
  selectedIndex: Ref<number>;
  filterText: Ref<string>;
  filterInput(): HTMLElement | null;
  /** The drawn tile of an item, to place the keyboard menu beside it. */
  tileOf(item: LauncherItem): Element | null;
  openLauncherItem(item: LauncherItem, admin: boolean): void;
  previewLauncherItem(item: LauncherItem): void;
  locateLauncherItem(item: LauncherItem): void;
  copyToServer(item: LauncherItem): void;
  cutToServer(item: LauncherItem): void;
  cycleGroup(direction: 1 | -1): void;
  clearPanelFilters(): void;
}

export function createPanelKeyHandler(options: PanelKeyboardOptions) {
  const { menu, previewVisible, visibleItems, selectedIndex } = options;
  const matches = options.matchShortcut;
  const consume = (event: KeyboardEvent) => event.preventDefault();
  const selectedItem = () => visibleItems.value[selectedIndex.value];

  const keyboardMenu = {
    moveHighlight: (delta: -1 | 1) => menu.moveHighlight(delta),
    runHighlighted: () => menu.runHighlighted(),
    close: () => menu.closeItemMenu(),
  };
  function handleMenuKey(event: KeyboardEvent): void {
    if (handleKeyboardMenuKey(event, keyboardMenu) || event.key !== "Escape") return;
    consume(event);
    menu.closeItemMenu();
  }

  function handleEscape(event: KeyboardEvent): void {
    consume(event);
    event.stopImmediatePropagation();
    const filterInput = options.filterInput();
    if (previewVisible.value) previewVisible.value = false;
    else if (menu.visible.value) menu.closeItemMenu();
    else if (filterInput && document.activeElement === filterInput && options.filterText.value !== "") {
      options.filterText.value = "";
    } else options.clearPanelFilters();
  }

  function onSelected(event: KeyboardEvent, act: (item: LauncherItem) => void): void {
    const item = selectedItem();
    if (!item) return;
    consume(event);
    act(item);
  }

  return function handleKeydown(event: KeyboardEvent): void {
    const blocked = isShortcutBlocked(event, options.viewRoot());
    // The preview is the panel's own dialog and leaves its Escape to the panel; any other overlay
    // keeps its keys (a dialog closes itself on Escape).
    if (previewVisible.value) {
      if (matches(event, "escape")) handleEscape(event);
      return;
    }
    if (blocked) return;
    if (menu.visible.value && menu.keyboardMode.value) return handleMenuKey(event);

    const count = visibleItems.value.length;
    if (matches(event, "navigateUp") || matches(event, "navigateDown")) {
      if (count === 0) return;
      consume(event);
      const index = selectedIndex.value;
      if (matches(event, "navigateUp")) selectedIndex.value = index <= 0 ? count - 1 : index - 1;
      else selectedIndex.value = index >= count - 1 ? 0 : index + 1;
      return;
    }
    if (matches(event, "openMenu")) {
      const item = selectedItem();
      if (count === 0 || !item) return;
      consume(event);
      menu.openFromKeyboard(item, options.tileOf(item));
      return;
    }
    if (matches(event, "closeMenu")) {
      if (!menu.visible.value) return;
      consume(event);
      menu.closeItemMenu();
      return;
    }
    if (matches(event, "openItem")) return onSelected(event, (item) => options.openLauncherItem(item, false));
    if (matches(event, "preview")) {
      if (isTextField(document.activeElement) || selectedItem()?.isFolder !== false) return;
      return onSelected(event, options.previewLauncherItem);
    }
    if (matches(event, "copy")) return onSelected(event, options.copyToServer);
    if (matches(event, "cut")) return onSelected(event, options.cutToServer);
    if (matches(event, "locateFile")) return onSelected(event, options.locateLauncherItem);
    if (matches(event, "prevGroup") || matches(event, "nextGroup")) {
      consume(event);
      options.cycleGroup(matches(event, "prevGroup") ? -1 : 1);
      return;
    }
    if (matches(event, "escape")) handleEscape(event);
  };
}
