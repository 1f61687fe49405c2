// Pure rules over the one preset list that holds every page type's presets, newest first.

import { timeMsField } from "../fileTime";
import { fieldsOf, objectField, textField, type Fields } from "../stored/storedFields";
import { makeTimeId } from "../storedList";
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
  return uniqueName(name, (candidate) => isNameTaken(list, pageType, candidate));
}

function uniqueName(name: string, isTaken: (name: string) => boolean): string {
  if (!isTaken(name)) return name;
  for (let n = 1; ; n++) {
    const candidate = `${name} (${n})`;
    if (!isTaken(candidate)) return candidate;
  }
}

const failed = (error: string): PresetImportResult => ({
  success: false,
  imported: 0,
  skipped: 0,
  errors: [error],
});

/** The fields an import takes from a file's preset of this page type; null when it has no usable
 * name or parameters. A `createdAt` that is no time takes the time of the import. */
function readImportedPreset(fields: Fields, pageType: PresetPageType, now: number): SearchPreset | null {
  const name = textField(fields.name);
  const params = objectField(fields.params);
  if (name === undefined || name.trim() === "" || !params) return null;
  return { id: "", name, pageType, createdAt: timeMsField(fields.createdAt) ?? now, updatedAt: now, params };
}

/**
 * Merges an export file into the list. Presets of other page types are passed over; a preset of this
 * page type without a text name or an object `params` is skipped and reported, as is an element that
 * is not an object. `list` is not changed; the merged list comes back (cut to the limit). Names are
 * looked up in a map, so a file of thousands of presets costs no more than reading it.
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
  const incoming = fieldsOf(data)?.presets;
  if (!Array.isArray(incoming)) {
    return { list: [...list], result: failed("Invalid format: missing presets array") };
  }

  // The presets already listed keep their places; the new ones go in front, the latest first.
  const kept = [...list];
  const added: SearchPreset[] = [];
  const byName = new Map<string, { in: SearchPreset[]; index: number }>();
  kept.forEach((p, index) => {
    if (p.pageType === pageType && !byName.has(p.name)) byName.set(p.name, { in: kept, index });
  });
  const add = (preset: SearchPreset) => {
    byName.set(preset.name, { in: added, index: added.length });
    added.push(preset);
  };
  const isTaken = (name: string) => byName.has(name);

  const result: PresetImportResult = { success: true, imported: 0, skipped: 0, errors: [] };
  for (const [index, element] of incoming.entries()) {
    const fields = fieldsOf(element);
    if (!fields) {
      result.skipped++;
      result.errors.push(`Preset ${index + 1}: not an object`);
      continue;
    }
    if (fields.pageType !== pageType) continue;
    const preset = readImportedPreset(fields, pageType, now);
    if (!preset) {
      result.skipped++;
      result.errors.push(`Preset ${index + 1}: missing name or params`);
      continue;
    }
    const existing = byName.get(preset.name);
    if (!existing) {
      add({ ...preset, id: makeTimeId(now), createdAt: now });
      result.imported++;
      continue;
    }
    const choice = resolveConflict ? await resolveConflict(preset) : "skip";
    if (choice === "overwrite") {
      existing.in[existing.index] = { ...preset, id: existing.in[existing.index].id };
      result.imported++;
    } else if (choice === "rename") {
      add({ ...preset, id: makeTimeId(now), createdAt: now, name: uniqueName(preset.name, isTaken) });
      result.imported++;
    } else {
      result.skipped++;
    }
  }
  return { list: [...added.reverse(), ...kept].slice(0, PRESET_LIMIT), result };
}
