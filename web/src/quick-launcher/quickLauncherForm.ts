// The quick launcher's form and table settings: their storage keys, how they start from local
// storage, and what Reset removes.

import {
  clampLayoutValue,
  FONT_SIZE_BOUNDS,
  PAGE_SIZE_BOUNDS,
  ROW_HEIGHT_BOUNDS,
} from "@/search/layoutPrefs";
import { reportNotSaved, writeStored } from "@/shared/stored/storageWrite";

export interface QuickLauncherForm {
  /** The text as typed; never stored. */
  search_content: string;
  /** "" (base), "pinyin", "pinyin_first_letter"; sent as it is, even empty. */
  content_plugin: string[];
  /** 0 folders and files, 1 folders, 2 files. */
  kind: number;
  /** Client only: never sent. */
  load_icons: boolean;
}

/** The keys Reset removes; the table's look and the history survive it. */
export const QUICK_LAUNCHER_FORM_KEYS = {
  contentPlugins: "quickLauncherContentPlugins",
  pageSize: "quickLauncherPageSizePref",
  kind: "quickLauncherKindPref",
  loadIcons: "quickLauncherLoadIcons",
} as const;

export const QUICK_LAUNCHER_LAYOUT_KEYS = {
  fontSize: "quickLauncherFontSizePref",
  rowHeight: "quickLauncherRowHeightPref",
  pageSelection: "quickLauncherPageSelection",
} as const;

export const PLUGIN_CHOICES = [
  { value: "", textKey: "base" },
  { value: "pinyin", textKey: "pinyin" },
  { value: "pinyin_first_letter", textKey: "pinyinFirstLetter" },
] as const;

export const KIND_CHOICES = [
  { value: 0, textKey: "folderAndFile" },
  { value: 1, textKey: "folder" },
  { value: 2, textKey: "file" },
] as const;

type PrefReader = Pick<Storage, "getItem">;

/** A stored list that is not a JSON list of texts would break the plugin boxes: base only then. */
function readPlugins(storage: PrefReader): string[] {
  const text = storage.getItem(QUICK_LAUNCHER_FORM_KEYS.contentPlugins);
  if (text === null) return [""];
  try {
    const value: unknown = JSON.parse(text);
    if (Array.isArray(value) && value.every((item) => typeof item === "string")) return value;
  } catch {
    // falls through to the default
  }
  return [""];
}

/** Only 0, 1 and 2 are kinds; anything else stored reads as folders and files. */
function readKind(storage: PrefReader): number {
  const kind = Number.parseInt(storage.getItem(QUICK_LAUNCHER_FORM_KEYS.kind) ?? "", 10);
  return kind === 1 || kind === 2 ? kind : 0;
}

export function loadQuickLauncherForm(storage: PrefReader = localStorage): QuickLauncherForm {
  return {
    search_content: "",
    content_plugin: readPlugins(storage),
    kind: readKind(storage),
    load_icons: storage.getItem(QUICK_LAUNCHER_FORM_KEYS.loadIcons) !== "false",
  };
}

/** Table settings, read through the same clamp as when they are set. */
export function readQuickLauncherLayout(storage: PrefReader = localStorage) {
  return {
    pageSize: clampLayoutValue(storage.getItem(QUICK_LAUNCHER_FORM_KEYS.pageSize), PAGE_SIZE_BOUNDS),
    fontSize: clampLayoutValue(storage.getItem(QUICK_LAUNCHER_LAYOUT_KEYS.fontSize), FONT_SIZE_BOUNDS),
    rowHeight: clampLayoutValue(storage.getItem(QUICK_LAUNCHER_LAYOUT_KEYS.rowHeight), ROW_HEIGHT_BOUNDS),
    pageSelection: storage.getItem(QUICK_LAUNCHER_LAYOUT_KEYS.pageSelection) === "true",
  };
}

export function removeQuickLauncherFormPrefs(storage: Pick<Storage, "removeItem"> = localStorage): void {
  for (const key of Object.values(QUICK_LAUNCHER_FORM_KEYS)) storage.removeItem(key);
}

/** A value local storage refuses stays as stored before, and the user is told. */
const set = (key: string, value: string) => {
  if (!writeStored(localStorage, key, value)) reportNotSaved();
};
const flag = (key: string) => (value: boolean) => set(key, String(value));
const whole = (key: string) => (value: number) => set(key, String(value));

/** Each written when its own control (or key) changes it. */
export const saveQuickLauncherPref = {
  contentPlugins: (plugins: readonly string[]) =>
    set(QUICK_LAUNCHER_FORM_KEYS.contentPlugins, JSON.stringify(plugins)),
  kind: whole(QUICK_LAUNCHER_FORM_KEYS.kind),
  loadIcons: flag(QUICK_LAUNCHER_FORM_KEYS.loadIcons),
  pageSize: whole(QUICK_LAUNCHER_FORM_KEYS.pageSize),
  fontSize: whole(QUICK_LAUNCHER_LAYOUT_KEYS.fontSize),
  rowHeight: whole(QUICK_LAUNCHER_LAYOUT_KEYS.rowHeight),
  pageSelection: flag(QUICK_LAUNCHER_LAYOUT_KEYS.pageSelection),
};
