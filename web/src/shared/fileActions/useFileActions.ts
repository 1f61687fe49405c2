// The row actions every result list offers, with their toasts.
//
// API: useFileActions({ baseUrl, text, sendProxy?, backslashWorkFolder? }) -> {
//   handleRun(row, admin), handleLocate(row), handleDownload(fileInfo),
//   handleCopyMetaData(row, metaOptions?), handleCopy(row), handleCut(row)
// }
//   baseUrl: () => the server base URL; text: (key) => the view's message for a FileActionMessage key
//   (fileActionTexts("search") / ("contentSearch") read the catalogue; the launchers pass their own).
//   sendProxy (default true) and backslashWorkFolder (default false) serve the launcher panel.
// No handler throws; each ends in one toast. Closing the row's menu first is the view's part.
// A row without a path (the server sent none) gets the action's failure toast and sends nothing.

import { ElMessage } from "element-plus";
import { ApiError, type ResultRow } from "@/app/api";
import { i18n } from "@/locales";
import { performClipboardOperation } from "./clipboard";
import { metaDataText, type MetaDataOptions } from "./metaData";
import { workFolder, workFolderEitherSeparator } from "./paths";
import {
  buildDownloadUrl,
  openInNewContext,
  requestLocate,
  requestOpenFile,
  type FileTarget,
} from "./requests";

export type FileActionMessage =
  | "running"
  | "runningAsAdmin"
  | "runFailed"
  | "runAsAdminFailed"
  | "adminOpenUnixWarning"
  | "locateRequestSent"
  | "locateFailed"
  | "downloadFailed"
  | "metaDataCopied"
  | "metaDataCopyFailed";

/** The texts of a catalogue namespace that holds the file-action messages. */
export function fileActionTexts(namespace: "search" | "contentSearch"): (key: FileActionMessage) => string {
  return (key) => i18n.global.t(`${namespace}.${key}`);
}

export interface FileActionOptions {
  baseUrl: () => string;
  text: (key: FileActionMessage) => string;
  sendProxy?: boolean;
  backslashWorkFolder?: boolean;
}

/** A failed call's own text when it has one, else the action's message. A refused status says only
 * that it failed, so it always shows the action's message. */
const ownTextOr = (error: unknown, fallback: string) => {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? message : fallback;
};

export function useFileActions(options: FileActionOptions) {
  const { text } = options;
  const proxy = options.sendProxy !== false;

  async function handleRun(row: FileTarget, admin: boolean): Promise<void> {
    const failed = text(admin ? "runAsAdminFailed" : "runFailed");
    if (!row.full_path) return void ElMessage.error(failed);
    const folder = options.backslashWorkFolder
      ? workFolderEitherSeparator(row.full_path)
      : workFolder(row.full_path);
    try {
      await requestOpenFile(options.baseUrl(), row, admin, { proxy, workFolder: folder });
    } catch (error) {
      ElMessage.error(error instanceof ApiError ? failed : ownTextOr(error, failed));
      return;
    }
    ElMessage.success(text(admin ? "runningAsAdmin" : "running"));
    if (admin && row.full_path.startsWith("/")) ElMessage.warning(text("adminOpenUnixWarning"));
  }

  async function handleLocate(row: FileTarget): Promise<void> {
    const failed = text("locateFailed");
    if (!row.full_path) return void ElMessage.error(failed);
    try {
      await requestLocate(options.baseUrl(), row, { proxy });
    } catch (error) {
      ElMessage.error(error instanceof ApiError ? failed : ownTextOr(error, failed));
      return;
    }
    ElMessage.success(text("locateRequestSent"));
  }

  function handleDownload(file: FileTarget): void {
    if (!file.full_path) return void ElMessage.error(text("downloadFailed"));
    try {
      openInNewContext(buildDownloadUrl(options.baseUrl(), file));
    } catch (error) {
      ElMessage.error(ownTextOr(error, text("downloadFailed")));
    }
  }

  async function handleCopyMetaData(row: ResultRow, metaOptions?: MetaDataOptions): Promise<void> {
    try {
      await navigator.clipboard.writeText(metaDataText(row, metaOptions));
    } catch {
      ElMessage.error(text("metaDataCopyFailed"));
      return;
    }
    ElMessage.success(text("metaDataCopied"));
  }

  return {
    handleRun,
    handleLocate,
    handleDownload,
    handleCopyMetaData,
    handleCopy: (row: FileTarget) => performClipboardOperation(row.full_path, "copy", options.baseUrl()),
    handleCut: (row: FileTarget) => performClipboardOperation(row.full_path, "cut", options.baseUrl()),
  };
}
