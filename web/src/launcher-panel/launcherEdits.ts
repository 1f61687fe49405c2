// Changes to the working copy, in place. Each one is followed by a save of the whole list; the
// callers own the messages and the save. Lists may hold a hundred thousand items: lookups walk the plain list under the view's reactive
// copy, and a list that loses or gains an item in its middle gets a new array, set once, rather than
// a splice through the reactive copy, which moves every later item as a change of its own.

import { toRaw } from "vue";
import type { LauncherGroup, LauncherItem } from "./launcherModel";

/** Where the item with the id lies in the list; -1 when it is not there. */
const indexOfItem = (items: LauncherItem[], itemId: string) =>
  toRaw(items).findIndex((item) => item.id === itemId);

/** The list with `inserted` at `at` and without the entry at `removed` (each optional). */
function rebuilt(items: LauncherItem[], change: { removed?: number; at?: number; inserted?: LauncherItem }) {
  const next = toRaw(items).slice();
  if (change.removed !== undefined) next.splice(change.removed, 1);
  if (change.inserted && change.at !== undefined) next.splice(change.at, 0, change.inserted);
  return next;
}

export function findGroup(groups: LauncherGroup[], groupId: string): LauncherGroup | undefined {
  return groups.find((group) => group.id === groupId);
}

export function groupOfItem(groups: LauncherGroup[], itemId: string): LauncherGroup | undefined {
  return groups.find((group) => indexOfItem(group.items, itemId) !== -1);
}

/** Appends to the group (the first group when there is none with the id) unless it has the path. */
export function addItemToGroup(groups: LauncherGroup[], item: LauncherItem, groupId: string): void {
  const group = findGroup(groups, groupId) ?? groups[0];
  if (!group || toRaw(group.items).some((existing) => existing.path === item.path)) return;
  group.items.push(item);
}

/** Takes the item out of whichever group holds it; the removed item, or undefined. */
export function removeItem(groups: LauncherGroup[], itemId: string): LauncherItem | undefined {
  const group = groupOfItem(groups, itemId);
  if (!group) return undefined;
  const index = indexOfItem(group.items, itemId);
  const removed = group.items[index];
  group.items = rebuilt(group.items, { removed: index });
  return removed;
}

/** Gives the item its full path; moves it to the end of the target group when that is another one. */
export function setItemPath(
  groups: LauncherGroup[],
  itemId: string,
  change: { path: string; name: string; targetGroupId: string },
): boolean {
  const holder = groupOfItem(groups, itemId);
  if (!holder) return false;
  const at = indexOfItem(holder.items, itemId);
  // A new entry rather than a change to the old one: the panel's filter follows each list, not
  // every name in it.
  const item: LauncherItem = {
    ...toRaw(holder.items)[at],
    path: change.path,
    name: change.name,
    needsPath: false,
    pathSource: "Manual",
  };
  const target = findGroup(groups, change.targetGroupId);
  if (target && target !== holder) {
    holder.items = rebuilt(holder.items, { removed: at });
    target.items.push(item);
  } else holder.items = rebuilt(holder.items, { removed: at, at, inserted: item });
  return true;
}

export interface DragMove {
  /** The dragged item and the group that held it, as noted when the drag started. */
  itemId: string;
  fromGroupId: string;
  toGroupId: string;
  /** Positions among the items shown in the source and target grids. */
  oldIndex: number;
  newIndex: number;
  /** Whether the item stays in its grid. */
  sameGrid: boolean;
  /** Which items the target grid shows (the panel's filter); all when absent. */
  isShown?: (item: LauncherItem) => boolean;
}

/**
 * Moves the dragged item to its drop position. The position counts among the shown items of the
 * target group: the item lands before the shown item it was dropped in front of, or right after the
 * last shown one when dropped at the end.
 */
export function applyDragMove(groups: LauncherGroup[], move: DragMove): boolean {
  if (move.sameGrid && move.oldIndex === move.newIndex) return false;
  const source = findGroup(groups, move.fromGroupId);
  const target = move.sameGrid ? source : findGroup(groups, move.toGroupId);
  const from = source ? indexOfItem(source.items, move.itemId) : -1;
  if (!source || !target || from === -1) return false;
  const item = toRaw(source.items)[from];
  source.items = rebuilt(source.items, { removed: from });
  const items = toRaw(target.items);
  const isShown = move.isShown ?? (() => true);
  const shown = items.filter(isShown);
  let at: number;
  if (move.newIndex < shown.length) at = items.indexOf(shown[Math.max(0, move.newIndex)]);
  else at = shown.length > 0 ? items.indexOf(shown[shown.length - 1]) + 1 : items.length;
  target.items = rebuilt(target.items, { at, inserted: item });
  return true;
}
