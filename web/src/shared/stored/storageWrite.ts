// Writes to local storage that say whether they took. A write the browser refuses (the storage is
// full: QuotaExceededError; or disabled) leaves the stored value as it was, so the caller keeps its
// own state as it was too and tells the user that the change could not be saved.
//
// API:
//   writeStored(storage, key, text, logPrefix?, level?) -> boolean   setItem; false when refused (logged)
//   removeStored(storage, key) -> void
//   reportNotSaved()                                          the error toast of an unsaved change

import { ElMessage } from "element-plus";
import { i18n } from "@/locales";

export type StorageWriter = Pick<Storage, "setItem">;

export function writeStored(
  storage: StorageWriter,
  key: string,
  text: string,
  logPrefix = `Failed to save ${key}:`,
  level: "error" | "warn" = "error",
): boolean {
  try {
    storage.setItem(key, text);
    return true;
  } catch (error) {
    console[level](logPrefix, error);
    return false;
  }
}

export function removeStored(storage: Pick<Storage, "removeItem">, key: string): void {
  try {
    storage.removeItem(key);
  } catch (error) {
    console.error(`Failed to remove ${key}:`, error);
  }
}

export function reportNotSaved(): void {
  ElMessage.error(i18n.global.t("common.notSaved"));
}
