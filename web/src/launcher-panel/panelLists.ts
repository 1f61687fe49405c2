// What the panel draws of the working copy: the items matching the filter, the visible groups and
// their items, and the walk through the group choices.
//
// A filter walks the plain items under the reactive copy: a walk through the copy tracks every
// item it reads, which held the page for a moment on each key typed into a list of a hundred
// thousand. What it still follows through the copy is each group's list and its length, which every
// edit changes (an edit that renames an item gives its list the renamed item as a new entry), and
// the drawn items, handed back as the reactive copy's own so that their tiles follow their changes.

import { reactive, toRaw } from "vue";
import { shownPart, type ShownPart } from "@/shared/shownPart";
import type { LauncherGroup, LauncherItem } from "./launcherModel";

/** The chosen group's value for all groups. */
export const ALL_GROUPS = "";

/** Whether an item's name holds the filter, in any case; made once for a walk over many items. */
function matcherOf(filter: string): (item: LauncherItem) => boolean {
  const wanted = filter.toLowerCase();
  return (item) => item.name.toLowerCase().includes(wanted);
}

export const matchesFilter = (item: LauncherItem, filter: string) => matcherOf(filter)(item);

/** A group's plain items, with its list and length followed through the reactive copy. */
function plainItems(group: LauncherGroup): readonly LauncherItem[] {
  const items = group.items;
  void items.length;
  return toRaw(items);
}

/** Whether any item matches; stops at the first, so a long list costs nothing without a filter. */
export function hasMatchingItem(groups: readonly LauncherGroup[], filter: string): boolean {
  const matches = matcherOf(filter);
  return groups.some((group) => plainItems(group).some(matches));
}

/** The items of a group that the filter leaves, cut for drawing; without a filter only the drawn
 * ones are looked at. */
function matchingPart(group: LauncherGroup, filter: string): ShownPart<LauncherItem> {
  if (filter === "") return shownPart(group.items);
  const { shown, hidden } = shownPart(plainItems(group).filter(matcherOf(filter)));
  return { shown: shown.map((item) => reactive(item)), hidden };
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
    .map((group) => ({ group, ...matchingPart(group, filter) }))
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
