// Which rows of the shortcut table a filter leaves: only translated descriptions are searched.
import type { ShortcutGroup } from "@/shared/shortcuts";

export function filterShortcutGroups(
  groups: readonly ShortcutGroup[],
  filter: string,
  translate: (key: string) => string,
): ShortcutGroup[] {
  if (filter === "") return [...groups];
  const needle = filter.toLowerCase();
  return groups
    .map((group) => ({
      ...group,
      shortcuts: group.shortcuts.filter((row) => translate(row.description).toLowerCase().includes(needle)),
    }))
    .filter((group) => group.shortcuts.length > 0);
}
