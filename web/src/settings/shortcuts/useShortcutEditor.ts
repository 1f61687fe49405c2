// The shortcut card's operations over the page-wide registry. Every change is stored by the registry
// at once; the card re-reads the whole table after it, keeping its open panels as they are.
//
// API: useShortcutEditor({ registry, t, notify, confirm, saveText }) -> {
//   groups, openGroups, filter, shownGroups,
//   refreshShortcutGroups(), saveRecordedShortcut(row, binding), resetOne(row),
//   confirmResetAllShortcuts(), exportShortcutsFile(), importShortcutsFile(file),
//   expandAll(), collapseAll()
// }
import { computed, ref } from "vue";
import {
  SHORTCUT_VIEWS,
  type ShortcutEntry,
  type ShortcutGroup,
  type ShortcutRegistry,
  type StoredBinding,
} from "@/shared/shortcuts";
import type { Notify } from "../toast";
import { filterShortcutGroups } from "./shortcutFilter";

export const SHORTCUTS_FILE_NAME = "keyboard-shortcuts.json";

export interface ShortcutEditorOptions {
  registry: ShortcutRegistry;
  t: (key: string, values?: Record<string, unknown>) => string;
  notify: Notify;
  /** Resolves true when the user confirms. */
  confirm: (message: string) => Promise<boolean>;
  saveText: (text: string, fileName: string, type: string) => void;
}

export function useShortcutEditor(options: ShortcutEditorOptions) {
  const { registry, t, notify } = options;
  const groups = ref<ShortcutGroup[]>([]);
  const openGroups = ref<string[]>([]);
  const filter = ref("");
  const shownGroups = computed(() => filterShortcutGroups(groups.value, filter.value, (key) => t(key)));

  function refreshShortcutGroups(): void {
    groups.value = registry.getAllShortcutGroups();
  }

  function saveRecordedShortcut(row: ShortcutEntry, binding: StoredBinding): void {
    const conflicts = registry.findShortcutConflicts(row.viewName, row.actionName, binding);
    if (conflicts.length > 0) {
      const action = conflicts.map((conflict) => t(conflict.description)).join(", ");
      notify("warning", t("settings.shortcutConflict", { action }));
    }
    saved(registry.setShortcut(row.viewName, row.actionName, binding), "settings.shortcutSaved");
  }

  /** The table again, and the success text only for a change local storage took. */
  function saved(took: boolean, successKey: string): void {
    refreshShortcutGroups();
    if (took) notify("success", t(successKey));
    else notify("error", t("common.notSaved"));
  }

  function resetOne(row: ShortcutEntry): void {
    saved(registry.resetShortcut(row.viewName, row.actionName), "settings.shortcutSaved");
  }

  async function confirmResetAllShortcuts(): Promise<void> {
    if (!(await options.confirm(t("settings.shortcutsReset")))) return;
    saved(registry.resetAllShortcuts(), "settings.shortcutsReset");
  }

  function exportShortcutsFile(): void {
    options.saveText(registry.exportShortcuts(), SHORTCUTS_FILE_NAME, "application/json");
    notify("success", t("settings.shortcutsExported"));
  }

  async function importShortcutsFile(file: Pick<File, "text">): Promise<void> {
    let text: string;
    try {
      text = await file.text();
    } catch {
      notify("error", t("settings.invalidFileFormat"));
      return;
    }
    const result = registry.importShortcuts(text);
    if (result.success || result.notSaved) {
      saved(result.success, "settings.shortcutsImported");
      return;
    }
    notify("error", `${t("settings.shortcutsImportFailed")}: ${result.error}`);
  }

  return {
    groups,
    openGroups,
    filter,
    shownGroups,
    refreshShortcutGroups,
    saveRecordedShortcut,
    resetOne,
    confirmResetAllShortcuts,
    exportShortcutsFile,
    importShortcutsFile,
    expandAll: () => (openGroups.value = [...SHORTCUT_VIEWS]),
    collapseAll: () => (openGroups.value = []),
  };
}
