// Writing the file search's saved preferences, each at the moment its
// control changes. Reset removes exactly these keys and keeps the layout.

import { FORM_PREF_KEYS } from "./searchForm";

type PrefStorage = Pick<Storage, "setItem" | "removeItem">;

function writer(storage: () => PrefStorage) {
  const set = (key: string, value: string) => storage().setItem(key, value);
  const remove = (key: string) => storage().removeItem(key);
  const flag = (key: string) => (value: boolean) => set(key, String(value));
  const text = (key: string) => (value: string) => set(key, value);
  const list = (key: string) => (value: readonly string[]) => set(key, JSON.stringify(value));
  const date = (key: string) => (value: Date | null | undefined) =>
    value ? set(key, new Date(value).toISOString()) : remove(key);
  const number = (key: string) => (value: number | null | undefined) =>
    value === null || value === undefined || Number.isNaN(value) ? remove(key) : set(key, String(value));

  return {
    advancedExpression: flag(FORM_PREF_KEYS.advancedExpression),
    mode: text(FORM_PREF_KEYS.mode),
    kind: (value: number) => set(FORM_PREF_KEYS.kind, String(value)),
    extCategory: text(FORM_PREF_KEYS.extCategory),
    customExts: text(FORM_PREF_KEYS.customExts),
    forgetCustomExts: () => remove(FORM_PREF_KEYS.customExts),
    caseSensitive: flag(FORM_PREF_KEYS.caseSensitive),
    searchBy: text(FORM_PREF_KEYS.searchBy),
    sortBy: text(FORM_PREF_KEYS.sortBy),
    sortAsc: flag(FORM_PREF_KEYS.sortAsc),
    contentPlugins: list(FORM_PREF_KEYS.contentPlugins),
    modifiedFrom: date(FORM_PREF_KEYS.modifiedFrom),
    modifiedTo: date(FORM_PREF_KEYS.modifiedTo),
    sizeFrom: number(FORM_PREF_KEYS.sizeFrom),
    sizeTo: number(FORM_PREF_KEYS.sizeTo),
    loadIcons: flag(FORM_PREF_KEYS.loadIcons),
    pathMode: text(FORM_PREF_KEYS.pathMode),
    wildcardOptions: list(FORM_PREF_KEYS.wildcardOptions),
    pageSelection: flag(FORM_PREF_KEYS.pageSelection),
  };
}

/** Savers over local storage, read at each call so tests may swap the storage. */
export const saveFormPref = writer(() => localStorage);

export function createFormPrefWriter(storage: PrefStorage) {
  return writer(() => storage);
}

export function removeFormPrefs(storage: Pick<Storage, "removeItem"> = localStorage): void {
  for (const key of Object.values(FORM_PREF_KEYS)) storage.removeItem(key);
}

export function readFlag(key: string, storage: Pick<Storage, "getItem"> = localStorage): boolean {
  return storage.getItem(key) === "true";
}
