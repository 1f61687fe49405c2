// Changes to the working copy, in place. Each one is followed by a save of the whole list; the
// callers own the messages and the save.

import type { LauncherGroup, LauncherItem } from "./launcherModel";

export function findGroup(groups: LauncherGroup[], groupId: string): LauncherGroup | undefined {
  return groups.find((group) => group.id === groupId);
}

export function groupOfItem(groups: LauncherGroup[], itemId: string): LauncherGroup | undefined {
  return groups.find((group) => group.items.some((item) => item.id === itemId));
}

export function findItem(groups: LauncherGroup[], itemId: string): LauncherItem | undefined {
  return groupOfItem(groups, itemId)?.items.find((item) => item.id === itemId);
}

/** Appends to the group (the first group when there is none with the id) unless it has the path. */
export function addItemToGroup(groups: LauncherGroup[], item: LauncherItem, groupId: string): void {
  const group = findGroup(groups, groupId) ?? groups[0];
  if (!group || group.items.some((existing) => existing.path === item.path)) return;
  group.items.push(item);
}

/** Takes the item out of whichever group holds it; the removed item, or undefined. */
export function removeItem(groups: LauncherGroup[], itemId: string): LauncherItem | undefined {
  const group = groupOfItem(groups, itemId);
  if (!group) return undefined;
  const index = group.items.findIndex((item) => item.id === itemId);
  return group.items.splice(index, 1)[0];
}

/** Gives the item its full path; moves it to the end of the target group when that is another one. */
export function setItemPath(
  groups: LauncherGroup[],
  itemId: string,
  change: { path: string; name: string; targetGroupId: string },
): boolean {
  const holder = groupOfItem(groups, itemId);
  const item = holder && findItem(groups, itemId);
  if (!holder || !item) return false;
  Object.assign(item, { path: change.path, name: change.name, needsPath: false, pathSource: "Manual" });
  const target = findGroup(groups, change.targetGroupId);
  if (target && target !== holder) {
    removeItem(groups, itemId);
    target.items.push(item);
  }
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
  const item = source?.items.find((candidate) => candidate.id === move.itemId);
  if (!source || !target || !item) return false;
  source.items.splice(source.items.indexOf(item), 1);
  const isShown = move.isShown ?? (() => true);
  const shown = target.items.filter(isShown);
  let at: number;
  if (move.newIndex < shown.length) at = target.items.indexOf(shown[Math.max(0, move.newIndex)]);
  else at = shown.length > 0 ? target.items.indexOf(shown[shown.length - 1]) + 1 : target.items.length;
  target.items.splice(at, 0, item);
  return true;
}
