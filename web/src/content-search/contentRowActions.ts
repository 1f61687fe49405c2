// The content search's row actions: the shared file actions with the `contentSearch` messages, the
// preview, and a metadata copy that adds the score and, with snippets on, the snippet's text.

import type { Ref } from "vue";
import { fileActionTexts, useFileActions } from "@/shared/fileActions";
import type { FileInfo } from "@/shared/preview";
import { useRowActions } from "@/search/contextMenuActions";

export interface ContentRowActionOptions {
  baseUrl(): string;
  snippetOn(): boolean;
  previewVisible: Ref<boolean>;
  previewFileInfo: Ref<FileInfo | null>;
  closeContextMenu(): void;
}

export function useContentRowActions(options: ContentRowActionOptions) {
  return useRowActions({
    ...options,
    fileActions: useFileActions({ baseUrl: options.baseUrl, text: fileActionTexts("contentSearch") }),
    metaData: () => ({ withScore: true, withSnippet: options.snippetOn() }),
  });
}
