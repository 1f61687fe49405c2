// The content search's row actions: the shared file actions with the `contentSearch` messages, the
// preview, and a metadata copy that adds the score and, with snippets on, the snippet's text.

import type { Ref } from "vue";
import type { ResultRow } from "@/app/api";
import { fileActionTexts, useFileActions } from "@/shared/fileActions";
import type { FileInfo } from "@/shared/preview";

export interface ContentRowActionOptions {
  baseUrl(): string;
  snippetOn(): boolean;
  previewVisible: Ref<boolean>;
  previewFileInfo: Ref<FileInfo | null>;
  closeContextMenu(): void;
}

export function useContentRowActions(options: ContentRowActionOptions) {
  const files = useFileActions({ baseUrl: options.baseUrl, text: fileActionTexts("contentSearch") });
  const closingMenu =
    <A extends unknown[]>(action: (...args: A) => unknown) =>
    (...args: A) => {
      options.closeContextMenu();
      void action(...args);
    };

  return {
    handleRun: closingMenu((row: ResultRow, admin: boolean) => files.handleRun(row, admin)),
    handleLocate: closingMenu((row: ResultRow) => files.handleLocate(row)),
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
    handleCopyMetaData: closingMenu((row: ResultRow) =>
      files.handleCopyMetaData(row, { withScore: true, withSnippet: options.snippetOn() }),
    ),
    handleCopy: closingMenu((row: ResultRow) => files.handleCopy(row)),
    handleCut: closingMenu((row: ResultRow) => files.handleCut(row)),
  };
}
