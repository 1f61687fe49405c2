// Dragging tiles in edit mode. The grids' own list changes are never used as data: the drag only
// notes what was picked up and whether anything moved, and at its end the working copy changes
// through applyDragMove, is saved, and is loaded again.
//
// API: useLauncherDrag(options) -> { dragging, onDragStart(event), onDragChange(), onDragEnd(event) }

import { nextTick, ref, type Ref } from "vue";
import type { LauncherTextKey } from "./launcherTexts";
import type { LauncherGroup, LauncherItem } from "./launcherModel";
import { applyDragMove, groupOfItem } from "./launcherEdits";
import { ALL_GROUPS } from "./panelLists";
import { elementNotifier, type Notifier } from "./useLauncherGroups";

/** What the grid reports of a drag (SortableJS's event). */
export interface GridDragEvent {
  item: HTMLElement;
  from: HTMLElement;
  to: HTMLElement;
  oldIndex?: number;
  newIndex?: number;
  oldDraggableIndex?: number;
  newDraggableIndex?: number;
}

export interface LauncherDragOptions {
  groups: Ref<LauncherGroup[]>;
  chosenGroup: Ref<string>;
  isShown(item: LauncherItem): boolean;
  text: (key: LauncherTextKey) => string;
  save(): Promise<boolean>;
  load(): Promise<boolean>;
  notify?: Notifier;
}

export function useLauncherDrag(options: LauncherDragOptions) {
  const { groups, chosenGroup, text } = options;
  const notify = options.notify ?? elementNotifier;
  const dragging = ref(false);
  let moved = false;
  let noted: { itemId: string; groupId: string } | null = null;

  function onDragStart(event: GridDragEvent): void {
    dragging.value = true;
    moved = false;
    const itemId = event.item.dataset.itemId ?? "";
    const group = groupOfItem(groups.value, itemId);
    noted = group ? { itemId, groupId: group.id } : null;
  }

  function onDragChange(): void {
    moved = true;
  }

  async function onDragEnd(event: GridDragEvent): Promise<void> {
    dragging.value = false;
    const drag = noted;
    noted = null;
    if (!moved || !drag) return;
    const changed = applyDragMove(groups.value, {
      itemId: drag.itemId,
      fromGroupId: event.from.dataset.groupId ?? drag.groupId,
      toGroupId: event.to.dataset.groupId ?? drag.groupId,
      oldIndex: event.oldDraggableIndex ?? event.oldIndex ?? 0,
      newIndex: event.newDraggableIndex ?? event.newIndex ?? 0,
      sameGrid: event.from === event.to,
      isShown: options.isShown,
    });
    if (!changed) return;
    await nextTick();
    const chosenIndex = groups.value.findIndex((group) => group.id === chosenGroup.value);
    if (!(await options.save()) || !(await options.load())) {
      notify.error(text("positionUpdateFailed"));
      return;
    }
    // Every id is new after the load: the chosen group is the one at the same place.
    chosenGroup.value = chosenIndex === -1 ? ALL_GROUPS : (groups.value[chosenIndex]?.id ?? ALL_GROUPS);
    notify.success(text("positionUpdated"));
  }

  return { dragging, onDragStart, onDragChange, onDragEnd };
}
