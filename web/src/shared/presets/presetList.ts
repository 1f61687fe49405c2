// Pure rules over the one preset list that holds every page type's presets, newest first.

import { isPlainObject, makeTimeId } from "../storedList";
import type { PresetConflictResolver, PresetImportResult, PresetPageType, SearchPreset } from "./presetTypes";

export const PRESET_LIMIT = 100;

export function isNameTaken(
  list: readonly SearchPreset[],
  pageType: PresetPageType,
  name: string,
  exceptId?: string,
): boolean {
  return list.some((p) => p.pageType === pageType && p.name === name && p.id !== exceptId);
}

/** The name itself when free, else "name (n)" with the least free n from 1. */
export function generateUniqueName(
  list: readonly SearchPreset[],
  pageType: PresetPageType,
  name: string,
): string {
  if (!isNameTaken(list, pageType, name)) return name;
  for (let n = 1; ; n++) {
    const candidate = `${name} (${n})`;
    if (!isNameTaken(list, pageType, candidate)) return candidate;
  }
}

const failed = (error: string): PresetImportResult => ({
  success: false,
  imported: 0,
  skipped: 0,
  errors: [error],
});

/**
 * Merges an export file into the list. Presets of other page types are passed over; a preset of this
 * page type without a text name or an object `params` is skipped and reported, as is an element that
 * is not an object. `list` is not changed; the merged list comes back (cut to the limit).
 */
export async function importPresetFile(
  list: readonly SearchPreset[],
  pageType: PresetPageType,
  text: string,
  resolveConflict?: PresetConflictResolver,
  now: number = Date.now(),
): Promise<{ list: SearchPreset[]; result: PresetImportResult }> {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch (error) {
    return { list: [...list], result: failed(`Parse error: ${(error as Error).message}`) };
  }
  const incoming = isPlainObject(data) ? data.presets : undefined;
  if (!Array.isArray(incoming)) {
    return { list: [...list], result: failed("Invalid format: missing presets array") };
  }

  const merged = [...list];
  const result: PresetImportResult = { success: true, imported: 0, skipped: 0, errors: [] };
  for (const [index, element] of incoming.entries()) {
    if (!isPlainObject(element)) {
      result.skipped++;
      result.errors.push(`Preset ${index + 1}: not an object`);
      continue;
    }
    if (element.pageType !== pageType) continue;
    if (typeof element.name !== "string" || element.name.trim() === "" || !isPlainObject(element.params)) {
      result.skipped++;
      result.errors.push(`Preset ${index + 1}: missing name or params`);
      continue;
    }
    const preset = element as unknown as SearchPreset;
    const fresh = { id: makeTimeId(now), createdAt: now, updatedAt: now };
    const existingIndex = merged.findIndex((p) => p.pageType === pageType && p.name === preset.name);
    if (existingIndex < 0) {
      merged.unshift({ ...preset, ...fresh });
      result.imported++;
      continue;
    }
    const choice = resolveConflict ? await resolveConflict(preset) : "skip";
    if (choice === "overwrite") {
      merged[existingIndex] = { ...preset, id: merged[existingIndex].id, updatedAt: now };
      result.imported++;
    } else if (choice === "rename") {
      merged.unshift({ ...preset, ...fresh, name: generateUniqueName(merged, pageType, preset.name) });
      result.imported++;
    } else {
      result.skipped++;
    }
  }
  return { list: merged.slice(0, PRESET_LIMIT), result };
}
