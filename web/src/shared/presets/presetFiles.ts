// Preset export files: their names and their text.

import type { PresetExportFile, PresetPageType, SearchPreset } from "./presetTypes";

const PAGE_TYPE_FILE_PARTS: Record<PresetPageType, string> = {
  search: "file-search",
  contentSearch: "content-search",
  quickLauncher: "quick-launcher",
};

/** File name of the export of all presets of a page type. */
export function presetsFileName(pageType: PresetPageType): string {
  return `presets-${PAGE_TYPE_FILE_PARTS[pageType]}.json`;
}

// Characters that Windows, macOS or Linux file names cannot hold; a preset name may contain any.
const UNSAFE_FILE_NAME_CHARACTERS = /[<>:"/\\|?*\u0000-\u001f\u007f]/g;

/** File name of the export of one preset, from its name. */
export function presetFileName(presetName: string): string {
  return `preset-${presetName.replace(UNSAFE_FILE_NAME_CHARACTERS, "_")}.json`;
}

export function presetExportText(presets: readonly SearchPreset[], now: Date = new Date()): string {
  const file: PresetExportFile = { version: 1, exportedAt: now.toISOString(), presets: [...presets] };
  return JSON.stringify(file, null, 2);
}
