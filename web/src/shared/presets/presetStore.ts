// The page-wide preset store over local storage, and a page type's view of it.
//
// API: useSearchPresets(pageType, store = presetStore) -> {
//   presets                           ComputedRef<SearchPreset[]> of this page type, newest first
//   savePreset(name, params, id?)     replace the preset with that id in place, else add one in front;
//                                     null when local storage refused the list (nothing changed)
//   deletePreset(id), renamePreset(id, name) -> false when local storage refused the change
//   isNameExists(name, exceptId?), generateUniqueName(name)
//   exportPresets(ids?) -> text       the listed presets, else all of this page type
//   importPresets(text, resolveConflict?) -> Promise<PresetImportResult>   `notSaved` when refused
//   loadPresets()
// }
// Storage key "search_presets" holds the JSON list of every page type's presets (at most 100).

import { computed, getCurrentInstance, onMounted, ref } from "vue";
import { entriesOf } from "../stored/storedFields";
import { writeStored } from "../stored/storageWrite";
import { makeTimeId } from "../storedList";
import { presetExportText } from "./presetFiles";
import { generateUniqueName, importPresetFile, isNameTaken, PRESET_LIMIT } from "./presetList";
import {
  readStoredPreset,
  type PresetConflictResolver,
  type PresetImportResult,
  type PresetPageType,
  type SearchPreset,
} from "./presetTypes";

export const PRESETS_STORAGE_KEY = "search_presets";

export function createPresetStore(storage: () => Storage = () => window.localStorage) {
  const list = ref<SearchPreset[]>([]);
  let loaded = false;

  function loadPresets(): void {
    try {
      const text = storage().getItem(PRESETS_STORAGE_KEY);
      if (text) list.value = entriesOf(JSON.parse(text), (value) => readStoredPreset(value)) ?? [];
      loaded = true;
    } catch (error) {
      // Left unloaded, so that the next mount tries again.
      console.error("Failed to load search presets:", error);
      list.value = [];
    }
  }

  /** Stores `next` and shows it; a list local storage refuses is neither stored nor shown. */
  function update(next: SearchPreset[]): boolean {
    if (
      !writeStored(storage(), PRESETS_STORAGE_KEY, JSON.stringify(next), "Failed to save search presets:")
    ) {
      return false;
    }
    list.value = next;
    return true;
  }

  return {
    list,
    loadPresets,
    loadOnce: () => loaded || loadPresets(),
    update,
  };
}

export type PresetStore = ReturnType<typeof createPresetStore>;

export const presetStore: PresetStore = createPresetStore();

export function useSearchPresets(pageType: PresetPageType, store: PresetStore = presetStore) {
  if (getCurrentInstance()) onMounted(store.loadOnce);
  else store.loadOnce();

  const presets = computed(() => store.list.value.filter((p) => p.pageType === pageType));

  function savePreset(name: string, params: Record<string, unknown>, id?: string): SearchPreset | null {
    const now = Date.now();
    const index = id === undefined ? -1 : store.list.value.findIndex((p) => p.id === id);
    if (index >= 0) {
      const replaced = { ...store.list.value[index], name, params: { ...params }, updatedAt: now };
      return store.update(store.list.value.map((p, i) => (i === index ? replaced : p))) ? replaced : null;
    }
    const created: SearchPreset = {
      id: makeTimeId(now),
      name,
      pageType,
      createdAt: now,
      updatedAt: now,
      params: { ...params },
    };
    return store.update([created, ...store.list.value].slice(0, PRESET_LIMIT)) ? created : null;
  }

  function deletePreset(id: string): boolean {
    const remaining = store.list.value.filter((p) => p.id !== id);
    return remaining.length === store.list.value.length || store.update(remaining);
  }

  function renamePreset(id: string, name: string): boolean {
    if (!store.list.value.some((p) => p.id === id)) return true;
    const now = Date.now();
    return store.update(store.list.value.map((p) => (p.id === id ? { ...p, name, updatedAt: now } : p)));
  }

  function exportPresets(ids?: string[]): string {
    const chosen = ids && ids.length > 0 ? store.list.value.filter((p) => ids.includes(p.id)) : presets.value;
    return presetExportText(chosen);
  }

  async function importPresets(
    text: string,
    resolveConflict?: PresetConflictResolver,
  ): Promise<PresetImportResult> {
    const { list, result } = await importPresetFile(store.list.value, pageType, text, resolveConflict);
    if (result.success && !store.update(list)) return { ...result, success: false, notSaved: true };
    return result;
  }

  return {
    presets,
    savePreset,
    deletePreset,
    renamePreset,
    isNameExists: (name: string, exceptId?: string) =>
      isNameTaken(store.list.value, pageType, name, exceptId),
    generateUniqueName: (name: string) => generateUniqueName(store.list.value, pageType, name),
    exportPresets,
    importPresets,
    loadPresets: store.loadPresets,
  };
}
