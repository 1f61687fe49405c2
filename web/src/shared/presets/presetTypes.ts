// Records of the search presets and of their export file.

import { isPlainObject } from "../storedList";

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
}

export type PresetConflictChoice = "skip" | "overwrite" | "rename";
export type PresetConflictResolver = (
  preset: SearchPreset,
) => Promise<PresetConflictChoice> | PresetConflictChoice;

export const isPresetPageType = (value: unknown): value is PresetPageType =>
  (PRESET_PAGE_TYPES as readonly unknown[]).includes(value);

/** An element of the stored list that the drop-down and the manager can show and apply. */
export const isStoredPreset = (value: unknown): value is SearchPreset =>
  isPlainObject(value) &&
  typeof value.id === "string" &&
  typeof value.name === "string" &&
  isPresetPageType(value.pageType) &&
  Number.isFinite(value.createdAt) &&
  Number.isFinite(value.updatedAt) &&
  isPlainObject(value.params);
