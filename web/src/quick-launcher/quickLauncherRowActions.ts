// The quick launcher's row actions: the shared file actions with the view's own texts, the preview,
// and the folder entry that puts a folder into the search text. Every action closes the menu first.

import type { Ref } from "vue";
import type { ResultRow } from "@/app/api";
import { useFileActions, type FileActionMessage } from "@/shared/fileActions";
import type { FileInfo } from "@/shared/preview";
import { enterFolderText } from "./folderText";

export interface QuickLauncherRowActionOptions {
  baseUrl(): string;
  text(key: FileActionMessage): string;
  form: Ref<{ search_content: string }>;
  previewVisible: Ref<boolean>;
  previewFileInfo: Ref<FileInfo | null>;
  closeContextMenu(): void;
}

export function useQuickLauncherRowActions(options: QuickLauncherRowActionOptions) {
  const files = useFileActions({ baseUrl: options.baseUrl, text: options.text });
  const closingMenu =
    <A extends unknown[]>(action: (...args: A) => unknown) =>
    (...args: A) => {
      options.closeContextMenu();
      void action(...args);
    };

  return {
    handleRun: closingMenu((row: ResultRow, admin: boolean) => files.handleRun(row, admin)),
    handleLocate: closingMenu((row: ResultRow) => files.handleLocate(row)),
    // The search text changes, and the form's watch searches there.
    handleEnterFolder: closingMenu((row: ResultRow) => {
      options.form.value.search_content = enterFolderText(row);
    }),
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
