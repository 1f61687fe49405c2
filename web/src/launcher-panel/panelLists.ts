// What the panel draws of the working copy: the items matching the filter, the visible groups and
// their items, and the walk through the group choices.

import type { LauncherGroup, LauncherItem } from "./launcherModel";

/** The chosen group's value for all groups. */
export const ALL_GROUPS = "";

export const matchesFilter = (item: LauncherItem, filter: string) =>
  item.name.toLowerCase().includes(filter.toLowerCase());

export function matchingItems(groups: readonly LauncherGroup[], filter: string): LauncherItem[] {
  return groups.flatMap((group) => group.items.filter((item) => matchesFilter(item, filter)));
}

export interface VisibleGroup {
  group: LauncherGroup;
  items: LauncherItem[];
}

/** Groups with their matching items; a group without any is never drawn. */
export function visibleGroups(
  groups: readonly LauncherGroup[],
  chosenGroup: string,
  filter: string,
): VisibleGroup[] {
  const candidates = chosenGroup === ALL_GROUPS ? groups : groups.filter((g) => g.id === chosenGroup);
  return candidates
    .map((group) => ({ group, items: group.items.filter((item) => matchesFilter(item, filter)) }))
    .filter((visible) => visible.items.length > 0);
}

/** All groups, then every group in order, walked round; an unknown choice lies before the first. */
export function cycledGroup(
  groups: readonly LauncherGroup[],
  chosenGroup: string,
  direction: 1 | -1,
): string {
  const choices = [ALL_GROUPS, ...groups.map((group) => group.id)];
  const found = choices.indexOf(chosenGroup);
  // Lying before the first entry: forwards reaches the first, backwards wraps to the last.
  const at = found === -1 ? (direction === 1 ? -1 : 0) : found;
  return choices[(at + direction + choices.length) % choices.length];
}
