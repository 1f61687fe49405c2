// Form changes made by shortcut keys, saved at once like the matching form controls save them.

import { FORM_PREF_KEYS } from "./searchForm";

/** The plugin list with `plugin` removed when present, else appended at the end. */
export function toggledPlugin(plugins: readonly string[], plugin: string): string[] {
  return plugins.includes(plugin) ? plugins.filter((p) => p !== plugin) : [...plugins, plugin];
}

/** Folders and files, then folders only, then files only, then around again. */
export function cycledKind(kind: number): number {
  return (kind + 1) % 3;
}

export function saveContentPlugins(
  plugins: readonly string[],
  storage: Pick<Storage, "setItem"> = localStorage,
) {
  storage.setItem(FORM_PREF_KEYS.contentPlugins, JSON.stringify(plugins));
}

export function saveKind(kind: number, storage: Pick<Storage, "setItem"> = localStorage) {
  storage.setItem(FORM_PREF_KEYS.kind, String(kind));
}
