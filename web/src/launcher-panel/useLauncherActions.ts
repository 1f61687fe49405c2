// What the panel does with one item: open (also as administrator), show in folder, preview, the
// preview's download, copy the path locally, and copy or cut it on the server's clipboard. The items
// belong to the signed-in server, so nothing here sends `x-proxy`.
//
// API: useLauncherActions({ baseUrl, text, closeItemMenu, showPreview, notify? }) -> {
//   openLauncherItem(item, admin), locateLauncherItem(item), previewLauncherItem(item),
//   downloadPreviewFile(fileInfo), copyItemPath(item), copyToServer(item), cutToServer(item)
// }
// Every item action closes the item menu first.

import { apiUrl, ENDPOINTS, storedToken } from "@/app/api";
import { openInNewContext, performClipboardOperation, useFileActions } from "@/shared/fileActions";
import type { FileInfo } from "@/shared/preview";
import type { LauncherTextKey } from "./launcherTexts";
import type { LauncherItem } from "./launcherModel";
import { elementNotifier, type Notifier } from "./useLauncherGroups";

export const LOCAL_SERVER = "local";

export interface LauncherActionOptions {
  baseUrl: () => string;
  text: (key: LauncherTextKey) => string;
  closeItemMenu(): void;
  showPreview(file: FileInfo): void;
  notify?: Notifier;
}

const target = (item: LauncherItem) => ({ full_path: item.path, server_name: LOCAL_SERVER });

/** The preview's download address: the token and the time only, both percent-encoded. */
export function launcherDownloadUrl(baseUrl: string, file: FileInfo, token: string, now: number): string {
  return apiUrl(baseUrl, ENDPOINTS.download.path + encodeURIComponent(file.full_path), [
    ["Authorization", token],
    ["t", String(now)],
  ]);
}

export function useLauncherActions(options: LauncherActionOptions) {
  const notify = options.notify ?? elementNotifier;
  const fileActions = useFileActions({
    baseUrl: options.baseUrl,
    text: (key) => options.text(key as LauncherTextKey),
    sendProxy: false,
    backslashWorkFolder: true,
  });

  /** An item without a full path is refused with a warning. */
  function usable(item: LauncherItem): boolean {
    options.closeItemMenu();
    if (!item.needsPath) return true;
    notify.warning(options.text("pleaseSetFullPath"));
    return false;
  }

  async function locateLauncherItem(item: LauncherItem): Promise<void> {
    if (usable(item)) await fileActions.handleLocate(target(item));
  }

  async function openLauncherItem(item: LauncherItem, admin: boolean): Promise<void> {
    if (!usable(item)) return;
    if (item.isFolder) return locateLauncherItem(item);
    await fileActions.handleRun(target(item), admin);
  }

  function previewLauncherItem(item: LauncherItem): void {
    if (!usable(item)) return;
    options.showPreview({
      name: item.name,
      full_path: item.path,
      server_name: LOCAL_SERVER,
      folder: item.isFolder,
    });
  }

  function downloadPreviewFile(file: FileInfo): void {
    openInNewContext(launcherDownloadUrl(options.baseUrl(), file, storedToken(), Date.now()));
  }

  async function copyItemPath(item: LauncherItem): Promise<void> {
    options.closeItemMenu();
    try {
      await navigator.clipboard.writeText(item.path);
    } catch {
      return;
    }
    notify.success(options.text("pathCopied"));
  }

  const onServerClipboard = (operation: "copy" | "cut") => (item: LauncherItem) => {
    options.closeItemMenu();
    return performClipboardOperation(item.path, operation, options.baseUrl());
  };

  return {
    openLauncherItem,
    locateLauncherItem,
    previewLauncherItem,
    downloadPreviewFile,
    copyItemPath,
    copyToServer: onServerClipboard("copy"),
    cutToServer: onServerClipboard("cut"),
  };
}
