// What each row action does in the file search (and the quick launcher): the shared file actions
// with the view's messages, the preview dialog, and the folder entry (by default the path filter).
// Every action closes the row menu first.
//
// API: useSearchRowActions(options) -> SearchRowActions (the menu's handlers over result rows)
//   (handleRun, handleLocate, handleEnterFolder, handlePreview, handleDownload,
//    handleCopyMetaData, handleCopy, handleCut), for the menu, the keys and the table's double click;
//   useRowActions(options): the same without the folder entry, for the content search.

import type { Ref } from "vue";
import type { ResultRow } from "@/app/api";
import { fileActionTexts, useFileActions, type MetaDataOptions } from "@/shared/fileActions";
import type { FileInfo } from "@/shared/preview";
import type { ContextMenuHandlers } from "./contextMenuEntries";
import { enterFolderPath } from "./contextMenuPaths";

export interface RowActionOptions {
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
  /** What the copied metadata holds besides the file's own fields. */
  metaData?(): MetaDataOptions;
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

/** The actions every result view has: open, locate, preview, download and the clipboard ones. */
export function useRowActions(options: RowActionOptions): Omit<SearchRowActions, "handleEnterFolder"> {
  const files =
    options.fileActions ?? useFileActions({ baseUrl: options.baseUrl, text: fileActionTexts("search") });
  return {
    handleRun: closingMenu(options, (row: ResultRow, admin: boolean) => files.handleRun(row, admin)),
    handleLocate: closingMenu(options, (row: ResultRow) => files.handleLocate(row)),
    handlePreview: closingMenu(options, (row: ResultRow) => {
      options.previewFileInfo.value = {
        name: row.name,
        full_path: row.full_path,
        server_name: row.server_name,
        folder: row.folder,
        size: row.size,
      };
      options.previewVisible.value = true;
    }),
    // Also answers the preview dialog's download request, with the file it shows.
    handleDownload: closingMenu(options, (file: FileInfo) => files.handleDownload(file)),
    handleCopyMetaData: closingMenu(options, (row: ResultRow) =>
      options.metaData ? files.handleCopyMetaData(row, options.metaData()) : files.handleCopyMetaData(row),
    ),
    handleCopy: closingMenu(options, (row: ResultRow) => files.handleCopy(row)),
    handleCut: closingMenu(options, (row: ResultRow) => files.handleCut(row)),
  };
}

function closingMenu<A extends unknown[]>(
  options: Pick<RowActionOptions, "closeContextMenu">,
  action: (...args: A) => unknown,
) {
  return (...args: A) => {
    options.closeContextMenu();
    void action(...args);
  };
}

export function useSearchRowActions(options: SearchRowActionOptions): SearchRowActions {
  const enterFolder =
    "enterFolder" in options
      ? options.enterFolder
      : (row: ResultRow) => {
          options.form.value.path = enterFolderPath(row);
        };
  return {
    ...useRowActions(options),
    handleEnterFolder: closingMenu(options, (row: ResultRow) => enterFolder(row)),
  };
}
