// The page-wide keyboard-shortcut registry: defaults, the user's stored overrides, conflicts, files.
//
// API (of `shortcutRegistry`, the one instance per page; `createShortcutRegistry` makes others for tests):
//   getShortcut(view, action) -> ShortcutBinding | undefined      effective binding
//   setShortcut(view, action, {key, modifiers})                   stores only differences from the default
//   resetShortcut(view, action), resetAllShortcuts()              each false when local storage refused it
//   getAllShortcutGroups() -> ShortcutGroup[]                     the settings table, one group per view
//   findShortcutConflicts(view, action, candidate) -> ShortcutConflict[]
//   exportShortcuts() -> string                                   JSON, two-blank indent
//   importShortcuts(text) -> { success: true } | { success: false, error }
//   shortcutToParts(binding | null) -> string[]                   display parts
//   viewShortcuts(view) -> Record<action, ShortcutBinding>        global actions, then the view's
//   matches(binding, event) -> boolean
// Storage key: "keyboard_shortcuts" ({ version: 1, shortcuts: { "view.action": { key, modifiers } } }).

import { ref } from "vue";
import {
  DEFAULT_SHORTCUTS,
  SHORTCUT_VIEWS,
  isShortcutView,
  type ShortcutBinding,
  type ShortcutViewName,
} from "./defaults";
import {
  bindingMatchesEvent,
  bindingParts,
  isMacPlatform,
  sameModifierSet,
  type ShortcutKeyEvent,
} from "./keys";
import {
  parseOverridesFile,
  parseStoredOverrides,
  serializeOverrides,
  type OverrideMap,
  type StoredBinding,
} from "./overridesFile";
import { writeStored } from "../stored/storageWrite";

export const SHORTCUTS_STORAGE_KEY = "keyboard_shortcuts";

export interface ShortcutEntry {
  id: string;
  viewName: string;
  actionName: string;
  key: string;
  modifiers: string[];
  description: string;
  isModified: boolean;
}

export interface ShortcutGroup {
  name: ShortcutViewName;
  shortcuts: ShortcutEntry[];
}

export interface ShortcutConflict {
  viewName: string;
  actionName: string;
  description: string;
}

export type ShortcutImportResult =
  | { success: true }
  /** `notSaved`: the file was fine, but local storage refused it. */
  | { success: false; error: string; notSaved?: boolean };

export interface ShortcutRegistryOptions {
  storage?: () => Storage;
  isMac?: () => boolean;
}

const defaultsOf = (view: string): Record<string, ShortcutBinding> =>
  isShortcutView(view) ? DEFAULT_SHORTCUTS[view] : {};

export function createShortcutRegistry(options: ShortcutRegistryOptions = {}) {
  const storage = options.storage ?? (() => window.localStorage);
  const isMac = options.isMac ?? (() => isMacPlatform());
  const overrides = ref<OverrideMap>({});
  let loaded = false;

  function ensureLoaded(): void {
    if (loaded) return;
    loaded = true;
    try {
      const text = storage().getItem(SHORTCUTS_STORAGE_KEY);
      const stored = text === null ? null : parseStoredOverrides(text);
      if (stored) overrides.value = stored;
    } catch (error) {
      console.warn("Failed to load keyboard shortcuts from storage:", error);
    }
  }

  /** Stores `next` and puts it in force; overrides local storage refuses are neither. */
  function update(next: OverrideMap): boolean {
    const text = serializeOverrides(next);
    if (
      !writeStored(
        storage(),
        SHORTCUTS_STORAGE_KEY,
        text,
        "Failed to save keyboard shortcuts to storage:",
        "warn",
      )
    ) {
      return false;
    }
    overrides.value = next;
    return true;
  }

  function getShortcut(view: string, action: string): ShortcutBinding | undefined {
    ensureLoaded();
    const fallback = defaultsOf(view)[action];
    const override = overrides.value[`${view}.${action}`];
    if (!override) return fallback;
    return { ...fallback, key: override.key, modifiers: override.modifiers };
  }

  function setShortcut(
    view: string,
    action: string,
    binding: { key: string; modifiers?: string[] },
  ): boolean {
    ensureLoaded();
    const id = `${view}.${action}`;
    const fallback = defaultsOf(view)[action];
    const next = { ...overrides.value };
    if (fallback && fallback.key === binding.key && sameModifierSet(fallback.modifiers, binding.modifiers)) {
      delete next[id];
    } else {
      next[id] = { key: binding.key, modifiers: [...(binding.modifiers ?? [])] };
    }
    return update(next);
  }

  function resetShortcut(view: string, action: string): boolean {
    ensureLoaded();
    const next = { ...overrides.value };
    delete next[`${view}.${action}`];
    return update(next);
  }

  function resetAllShortcuts(): boolean {
    return update({});
  }

  function getAllShortcutGroups(): ShortcutGroup[] {
    ensureLoaded();
    return SHORTCUT_VIEWS.map((view) => ({
      name: view,
      shortcuts: Object.entries(DEFAULT_SHORTCUTS[view]).map(([action, fallback]) => {
        const effective = getShortcut(view, action);
        return {
          id: `${view}.${action}`,
          viewName: view,
          actionName: action,
          key: effective?.key ?? fallback.key,
          modifiers: effective?.modifiers ?? fallback.modifiers ?? [],
          description: fallback.description ?? "",
          isModified: `${view}.${action}` in overrides.value,
        };
      }),
    }));
  }

  function conflictsIn(
    view: string,
    skipAction: string | null,
    candidate: StoredBinding,
  ): ShortcutConflict[] {
    return Object.entries(defaultsOf(view))
      .filter(([action]) => action !== skipAction)
      .filter(([action]) => {
        const effective = getShortcut(view, action);
        return (
          effective !== undefined &&
          effective.key.toLowerCase() === candidate.key.toLowerCase() &&
          sameModifierSet(effective.modifiers, candidate.modifiers)
        );
      })
      .map(([action, fallback]) => ({
        viewName: view,
        actionName: action,
        description: fallback.description ?? "",
      }));
  }

  function findShortcutConflicts(view: string, action: string, candidate: StoredBinding): ShortcutConflict[] {
    ensureLoaded();
    const own = conflictsIn(view, action, candidate);
    return view === "global" ? own : [...own, ...conflictsIn("global", null, candidate)];
  }

  function exportShortcuts(): string {
    ensureLoaded();
    return serializeOverrides(overrides.value, 2);
  }

  function importShortcuts(text: string): ShortcutImportResult {
    const parsed = parseOverridesFile(text);
    if (!parsed.success) return parsed;
    if (!update(parsed.shortcuts)) return { success: false, error: "Not saved", notSaved: true };
    loaded = true;
    return { success: true };
  }

  function viewShortcuts(view: string): Record<string, ShortcutBinding> {
    const result: Record<string, ShortcutBinding> = {};
    for (const name of ["global", view]) {
      for (const action of Object.keys(defaultsOf(name))) {
        const effective = getShortcut(name, action);
        if (effective) result[action] = effective;
      }
    }
    return result;
  }

  return {
    getShortcut,
    setShortcut,
    resetShortcut,
    resetAllShortcuts,
    getAllShortcutGroups,
    findShortcutConflicts,
    exportShortcuts,
    importShortcuts,
    viewShortcuts,
    shortcutToParts: (binding: Pick<ShortcutBinding, "key" | "modifiers"> | null | undefined) =>
      bindingParts(binding, isMac()),
    matches: (binding: ShortcutBinding | undefined, event: ShortcutKeyEvent) =>
      bindingMatchesEvent(binding, event, isMac()),
  };
}

export type ShortcutRegistry = ReturnType<typeof createShortcutRegistry>;

export const shortcutRegistry: ShortcutRegistry = createShortcutRegistry();
