// The entries of an item's menu, for the mouse menu and for the keyboard list. A greyed entry still
// runs from a click (its action then warns); from the keyboard it only closes the menu.

import { isAppBundle } from "@/shared/fileActions";
import type { LauncherTextKey } from "./launcherTexts";
import type { LauncherItem } from "./launcherModel";

export type ItemMenuAction =
  "open" | "openAsAdmin" | "showInFolder" | "preview" | "copyPath" | "setPath" | "remove" | "copy" | "cut";

export interface ItemMenuEntry {
  action: ItemMenuAction;
  label: LauncherTextKey;
  greyed: boolean;
}

export function buildItemMenuEntries(
  item: Pick<LauncherItem, "isFolder" | "needsPath" | "path">,
  mode: { keyboard: boolean; editMode: boolean },
): ItemMenuEntry[] {
  const file = !item.isFolder;
  const shown: [ItemMenuAction, LauncherTextKey, boolean, boolean][] = [
    ["open", "open", file, item.needsPath],
    ["openAsAdmin", "openAsAdmin", file || (!mode.keyboard && isAppBundle(item.path)), item.needsPath],
    ["showInFolder", "showInFolder", true, item.needsPath],
    ["preview", "preview", file, mode.keyboard && item.needsPath],
    ["copyPath", "copyPath", true, false],
    ["setPath", "setPath", mode.editMode && item.needsPath, false],
    ["remove", "remove", mode.editMode, false],
    ["copy", "copy", true, false],
    ["cut", "cut", true, false],
  ];
  return shown
    .filter(([, , isShown]) => isShown)
    .map(([action, label, , greyed]) => ({ action, label, greyed }));
}
