// What each row action does in the file search (and the quick launcher): the shared file actions
// with the view's messages, the preview dialog, and the folder entry (by default the path filter).
// Every action closes the row menu first.
//
// API: useSearchRowActions(options) -> SearchRowActions (the menu's handlers over result rows)
//   (handleRun, handleLocate, handleEnterFolder, handlePreview, handleDownload,
//    handleCopyMetaData, handleCopy, handleCut), for the menu, the keys and the table's double click.

import type { Ref } from "vue";
import type { ResultRow } from "@/app/api";
import { fileActionTexts, useFileActions } from "@/shared/fileActions";
import type { FileInfo } from "@/shared/preview";
import type { ContextMenuHandlers } from "./contextMenuEntries";
import { enterFolderPath } from "./contextMenuPaths";

interface RowActionOptions {
  /** The server base URL at the moment of the call. */
  baseUrl(): string;
  previewVisible: Ref<boolean>;
  previewFileInfo: Ref<FileInfo | null>;
  closeContextMenu(): void;
  /** The shared actions; by default those of the file search's messages. */
  fileActions?: Pick<
    ReturnType<typeof useFileActions>,
    "handleRun" | "handleLocate" | "handleDownload" | "handleCopyMetaData" | "handleCopy" | "handleCut"
  >;
}

/**
 * "Search in folder": the file search sets its form's path filter; a view searching by text alone
 * says itself how a folder is entered.
 */
type FolderEntryOptions = { form: Ref<{ path: string }> } | { enterFolder(row: ResultRow): void };

export type SearchRowActionOptions = RowActionOptions & FolderEntryOptions;

/** The row actions; the download also takes the preview dialog's file, which is no full row. */
export type SearchRowActions = Omit<
  ContextMenuHandlers<ResultRow>,
  "handleDownload" | "handleEnterFolder"
> & {
  handleEnterFolder(row: ResultRow): void;
  handleDownload(file: FileInfo): void;
};

export function useSearchRowActions(options: SearchRowActionOptions): SearchRowActions {
  const files =
    options.fileActions ?? useFileActions({ baseUrl: options.baseUrl, text: fileActionTexts("search") });
  const closingMenu =
    <A extends unknown[]>(action: (...args: A) => unknown) =>
    (...args: A) => {
      options.closeContextMenu();
      void action(...args);
    };

  const enterFolder =
    "enterFolder" in options
      ? options.enterFolder
      : (row: ResultRow) => {
          options.form.value.path = enterFolderPath(row);
        };

  return {
    handleRun: closingMenu((row: ResultRow, admin: boolean) => files.handleRun(row, admin)),
    handleLocate: closingMenu((row: ResultRow) => files.handleLocate(row)),
    handleEnterFolder: closingMenu((row: ResultRow) => enterFolder(row)),
    handlePreview: closingMenu((row: ResultRow) => {
      options.previewFileInfo.value = {
        name: row.name,
        full_path: row.full_path,
        server_name: row.server_name,
        folder: row.folder,
      };
      options.previewVisible.value = true;
    }),
    // Also answers the preview dialog's download request, with the file it shows.
    handleDownload: closingMenu((file: FileInfo) => files.handleDownload(file)),
    handleCopyMetaData: closingMenu((row: ResultRow) => files.handleCopyMetaData(row)),
    handleCopy: closingMenu((row: ResultRow) => files.handleCopy(row)),
    handleCut: closingMenu((row: ResultRow) => files.handleCut(row)),
  };
}
