// The panel's editing operations: the item dialog (add, set path), the group dialog (add, rename),
// deleting the chosen group, clearing every group and removing single items, each with its
// confirmation and message, and each followed by a save of the whole list.
//
// API: useLauncherEditing(options) -> {
//   itemDialog, groupDialog   reactive dialog states
//   openAddItemDialog(), openSetPathDialog(item), confirmItemDialog()
//   openAddGroupDialog(), openRenameGroupDialog(group), confirmGroupDialog()
//   deleteSelectedGroup(), clearAllLauncherItems(), askRemoveLauncherItem(item), removeLauncherItem(item)
// }

import { reactive, type Ref } from "vue";
import { askQuestion } from "@/shared/questionBox";
import { withName, type LauncherTextKey } from "./launcherTexts";
import {
  cleanTypedPath,
  itemFromTypedPath,
  nameFromTypedPath,
  newLauncherId,
  type LauncherGroup,
  type LauncherItem,
} from "./launcherModel";
import { addItemToGroup, findGroup, groupOfItem, removeItem, setItemPath } from "./launcherEdits";
import { ALL_GROUPS } from "./panelLists";
import { elementNotifier, type Notifier } from "./useLauncherGroups";

export interface LauncherEditingOptions {
  groups: Ref<LauncherGroup[]>;
  chosenGroup: Ref<string>;
  text: (key: LauncherTextKey) => string;
  save(): Promise<boolean>;
  refreshIcons(): Promise<void>;
  closeItemMenu(): void;
  /** Asks the user; true on Confirm. The message is shown as text. */
  confirm?(message: string): Promise<boolean>;
  notify?: Notifier;
}

export function confirmWithMessageBox(text: (key: LauncherTextKey) => string) {
  return (message: string) =>
    askQuestion(message, text("confirm"), { confirm: text("confirm"), cancel: text("cancel") });
}

export function useLauncherEditing(options: LauncherEditingOptions) {
  const { groups, chosenGroup, text } = options;
  const notify = options.notify ?? elementNotifier;
  const confirm = options.confirm ?? confirmWithMessageBox(text);

  const itemDialog = reactive({
    visible: false,
    mode: "add" as "add" | "setPath",
    itemId: "",
    path: "",
    targetGroupId: "",
  });
  const groupDialog = reactive({ visible: false, mode: "add" as "add" | "rename", groupId: "", name: "" });

  function openAddItemDialog(): void {
    let target = findGroup(groups.value, chosenGroup.value) ?? groups.value[0];
    if (!target) {
      // Kept (unsaved) even when the dialog is cancelled; the next save sends it.
      target = { id: newLauncherId(), name: text("defaultGroup"), items: [] };
      groups.value.push(target);
    }
    Object.assign(itemDialog, { visible: true, mode: "add", itemId: "", path: "", targetGroupId: target.id });
  }

  function openSetPathDialog(item: LauncherItem): void {
    options.closeItemMenu();
    const holder = groupOfItem(groups.value, item.id) ?? groups.value[0];
    Object.assign(itemDialog, {
      visible: true,
      mode: "setPath",
      itemId: item.id,
      path: item.needsPath ? "" : item.path,
      targetGroupId: holder?.id ?? "",
    });
  }

  async function confirmItemDialog(): Promise<void> {
    const path = cleanTypedPath(itemDialog.path);
    // Checked after the quotes are gone too: a pair of quotes alone is no path.
    if (path === "") {
      notify.warning(text("pathRequired"));
      return;
    }
    const name = nameFromTypedPath(path);
    const adding = itemDialog.mode !== "setPath";
    let changed = true;
    if (!adding) {
      changed = setItemPath(groups.value, itemDialog.itemId, {
        path,
        name,
        targetGroupId: itemDialog.targetGroupId,
      });
      if (changed) notify.success(text("pathUpdated"));
    } else {
      addItemToGroup(groups.value, itemFromTypedPath(path), itemDialog.targetGroupId);
    }
    itemDialog.visible = false;
    if (!changed) return;
    const remembered = chosenGroup.value;
    // The item is on the launcher once the server has taken the list; a failed save says so itself.
    const saved = await options.save();
    if (saved && adding) notify.success(text("itemAdded"));
    await options.refreshIcons();
    chosenGroup.value = remembered;
  }

  function openAddGroupDialog(): void {
    Object.assign(groupDialog, { visible: true, mode: "add", groupId: "", name: "" });
  }

  function openRenameGroupDialog(group: LauncherGroup): void {
    Object.assign(groupDialog, { visible: true, mode: "rename", groupId: group.id, name: group.name });
  }

  async function confirmGroupDialog(): Promise<void> {
    const name = groupDialog.name.trim();
    if (name === "") return;
    if (groupDialog.mode === "rename") {
      const group = findGroup(groups.value, groupDialog.groupId);
      if (group) {
        group.name = name;
        notify.success(text("groupUpdated"));
      }
    } else {
      groups.value.push({ id: newLauncherId(), name, items: [] });
      notify.success(text("groupAdded"));
    }
    groupDialog.visible = false;
    await options.save();
  }

  async function deleteSelectedGroup(): Promise<void> {
    const group = findGroup(groups.value, chosenGroup.value);
    if (!group) return;
    if (!(await confirm(`${text("confirmDeleteGroup")} "${group.name}"`))) return;
    groups.value = groups.value.filter((candidate) => candidate.id !== group.id);
    chosenGroup.value = ALL_GROUPS;
    notify.success(text("groupDeleted"));
    await options.save();
  }

  async function clearAllLauncherItems(): Promise<void> {
    if (!(await confirm(text("confirmClearAll")))) return;
    for (const group of groups.value) group.items = [];
    notify.success(text("clearAll"));
    await options.save();
  }

  async function removeAndSave(item: LauncherItem): Promise<void> {
    if (!removeItem(groups.value, item.id)) return;
    notify.success(text("itemRemoved"));
    await options.save();
  }

  async function askRemoveLauncherItem(item: LauncherItem): Promise<void> {
    if (await confirm(withName(text("confirmRemoveItem"), item.name))) await removeAndSave(item);
  }

  async function removeLauncherItem(item: LauncherItem): Promise<void> {
    const removing = removeAndSave(item);
    options.closeItemMenu();
    await removing;
  }

  return {
    itemDialog,
    groupDialog,
    openAddItemDialog,
    openSetPathDialog,
    confirmItemDialog,
    openAddGroupDialog,
    openRenameGroupDialog,
    confirmGroupDialog,
    deleteSelectedGroup,
    clearAllLauncherItems,
    askRemoveLauncherItem,
    removeLauncherItem,
  };
}
