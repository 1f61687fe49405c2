// What the panel draws of the working copy: the items matching the filter, the visible groups and
// their items, and the walk through the group choices.

import { shownPart, type ShownPart } from "@/shared/shownPart";
import type { LauncherGroup, LauncherItem } from "./launcherModel";

/** The chosen group's value for all groups. */
export const ALL_GROUPS = "";

export const matchesFilter = (item: LauncherItem, filter: string) =>
  item.name.toLowerCase().includes(filter.toLowerCase());

/** Whether any item matches; stops at the first, so a long list costs nothing without a filter. */
export function hasMatchingItem(groups: readonly LauncherGroup[], filter: string): boolean {
  return groups.some((group) => group.items.some((item) => matchesFilter(item, filter)));
}

/** The items of a group that the filter leaves, cut for drawing; without a filter only the drawn
 * ones are looked at. */
function matchingPart(items: readonly LauncherItem[], filter: string): ShownPart<LauncherItem> {
  return shownPart(filter === "" ? items : items.filter((item) => matchesFilter(item, filter)));
}

export interface VisibleGroup {
  group: LauncherGroup;
  /** The matching items that are drawn: the first `SHOWN_ENTRIES` of them. */
  items: LauncherItem[];
  /** Matching items after those, kept but not drawn. */
  hidden: number;
}

/** Groups with their matching items, each cut for drawing; a group without any is never drawn. */
export function visibleGroups(
  groups: readonly LauncherGroup[],
  chosenGroup: string,
  filter: string,
): VisibleGroup[] {
  const candidates = chosenGroup === ALL_GROUPS ? groups : groups.filter((g) => g.id === chosenGroup);
  return candidates
    .map((group) => ({ group, ...matchingPart(group.items, filter) }))
    .filter((visible) => visible.shown.length > 0)
    .map(({ group, shown, hidden }) => ({ group, items: shown, hidden }));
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
