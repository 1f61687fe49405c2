// The item menu: opened at the pointer by a right click, or from the keyboard beside the selected
// tile with its first entry highlighted, where the arrow keys walk the keyboard list.
//
// API: useItemMenu({ editMode, run }) -> {
//   visible, position {x, y}, item, keyboardMode, highlighted, entries
//   openAtPointer(item, event), openFromKeyboard(item, tileElement), moveHighlight(+1 | -1),
//   runHighlighted(), select(entry), closeItemMenu()
// }
//   run(action, item): the entry's action; each action closes the menu itself.

import { computed, ref, shallowRef, type Ref } from "vue";
import type { LauncherItem } from "./launcherModel";
import { buildItemMenuEntries, type ItemMenuAction, type ItemMenuEntry } from "./itemMenuEntries";

/** The keyboard menu opens this far left of the tile's right edge. */
const KEYBOARD_MENU_OFFSET_X = 200;
/** Where it opens when the tile is not drawn. */
const FALLBACK_POSITION = { x: 200, y: 200 };

export function useItemMenu(options: {
  editMode: Ref<boolean>;
  run(action: ItemMenuAction, item: LauncherItem): void;
}) {
  const visible = ref(false);
  const position = ref({ x: 0, y: 0 });
  const item = shallowRef<LauncherItem | null>(null);
  const keyboardMode = ref(false);
  const highlighted = ref(-1);

  const entries = computed<ItemMenuEntry[]>(() =>
    item.value
      ? buildItemMenuEntries(item.value, { keyboard: keyboardMode.value, editMode: options.editMode.value })
      : [],
  );

  function closeItemMenu(): void {
    visible.value = false;
    keyboardMode.value = false;
    highlighted.value = -1;
  }

  function openAtPointer(target: LauncherItem, event: MouseEvent): void {
    closeItemMenu();
    item.value = target;
    position.value = { x: event.clientX, y: event.clientY };
    visible.value = true;
  }

  function openFromKeyboard(target: LauncherItem, tile: Element | null): void {
    item.value = target;
    const rect = tile?.getBoundingClientRect();
    position.value = rect
      ? { x: rect.right - KEYBOARD_MENU_OFFSET_X, y: rect.top + rect.height / 2 }
      : { ...FALLBACK_POSITION };
    keyboardMode.value = true;
    highlighted.value = 0;
    visible.value = true;
  }

  function moveHighlight(delta: 1 | -1): void {
    const count = entries.value.length;
    if (count > 0) highlighted.value = (((highlighted.value + delta) % count) + count) % count;
  }

  function select(entry: ItemMenuEntry): void {
    const target = item.value;
    closeItemMenu();
    if (target) options.run(entry.action, target);
  }

  /** Enter in the keyboard menu: a greyed entry only closes it. */
  function runHighlighted(): void {
    const entry = entries.value[highlighted.value];
    if (entry && !entry.greyed) select(entry);
    else closeItemMenu();
  }

  return {
    visible,
    position,
    item,
    keyboardMode,
    highlighted,
    entries,
    openAtPointer,
    openFromKeyboard,
    moveHighlight,
    runHighlighted,
    select,
    closeItemMenu,
  };
}

export type ItemMenu = ReturnType<typeof useItemMenu>;
