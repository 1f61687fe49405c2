// Records of the search presets and of their export file.

import { timeMsField } from "../fileTime";
import { fieldsOf, objectField, textField } from "../stored/storedFields";

export const PRESET_PAGE_TYPES = ["search", "contentSearch", "quickLauncher"] as const;
export type PresetPageType = (typeof PRESET_PAGE_TYPES)[number];

export interface SearchPreset {
  id: string;
  /** Unique among the presets of its page type, case counting. */
  name: string;
  pageType: PresetPageType;
  createdAt: number;
  updatedAt: number;
  params: Record<string, unknown>;
}

export interface PresetExportFile {
  version: 1;
  exportedAt: string;
  presets: SearchPreset[];
}

export interface PresetImportResult {
  success: boolean;
  imported: number;
  skipped: number;
  errors: string[];
  /** The merged list did not fit in local storage: nothing was imported. */
  notSaved?: boolean;
}

export type PresetConflictChoice = "skip" | "overwrite" | "rename";
export type PresetConflictResolver = (
  preset: SearchPreset,
) => Promise<PresetConflictChoice> | PresetConflictChoice;

export const isPresetPageType = (value: unknown): value is PresetPageType =>
  (PRESET_PAGE_TYPES as readonly unknown[]).includes(value);

/**
 * A stored preset as the store keeps it, or null for one that cannot be listed or applied (no text
 * id, no name, no known page type, parameters that are not an object). A time of the wrong type or
 * outside a date's range takes `now`; only the fields read here are kept.
 */
export function readStoredPreset(value: unknown, now: number = Date.now()): SearchPreset | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const id = textField(fields.id);
  const name = textField(fields.name);
  const params = objectField(fields.params);
  if (!id || !name || !isPresetPageType(fields.pageType) || !params) return null;
  const createdAt = timeMsField(fields.createdAt) ?? now;
  const updatedAt = timeMsField(fields.updatedAt) ?? createdAt;
  return { id, name, pageType: fields.pageType, createdAt, updatedAt, params };
}
