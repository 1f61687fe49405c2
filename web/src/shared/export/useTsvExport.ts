// A view's export runner: one export at a time, its progress, cancel, and the closing toast.
//
// API: useTsvExport(texts?) -> {
//   isExporting: Ref<boolean>, exportProgress: Ref<number> (0..100, whole),
//   startExport({ request, total, fetchPage(request, first, last, signal), filenamePrefix, headers }),
//   cancelExport()
// }
// `request` is copied when the export starts: editing the form during an export cannot mix two
// result sets. texts: { success, failed } give the toasts (default: the file search's messages).

import { ref } from "vue";
import { ElMessage } from "element-plus";
import type { SearchResponse } from "@/app/api";
import { i18n } from "@/locales";
import { EXPORT_PAGE_SIZE, exportResultsTsv } from "./tsvExport";

export interface ExportTexts {
  success: () => string;
  failed: () => string;
}

export interface ExportRequest<R> {
  request: R;
  total: number;
  fetchPage: (request: R, first: number, last: number, signal: AbortSignal) => Promise<SearchResponse>;
  /** "search_results_", "content_search_results_" or "quick_launcher_results_". */
  filenamePrefix: string;
  headers?: string[];
}

const searchTexts: ExportTexts = {
  success: () => i18n.global.t("search.exportSuccess"),
  failed: () => i18n.global.t("search.exportFailed"),
};

export function useTsvExport(texts: ExportTexts = searchTexts) {
  const isExporting = ref(false);
  const exportProgress = ref(0);
  let controller: AbortController | null = null;

  async function startExport<R>(job: ExportRequest<R>): Promise<void> {
    if (isExporting.value || job.total <= 0) return;
    const snapshot = JSON.parse(JSON.stringify(job.request)) as R;
    const own = new AbortController();
    controller = own;
    isExporting.value = true;
    exportProgress.value = 0;
    try {
      await exportResultsTsv({
        fetchPage: (first, last) => job.fetchPage(snapshot, first, last, own.signal),
        total: job.total,
        pageSize: EXPORT_PAGE_SIZE,
        filename: `${job.filenamePrefix}${Date.now()}.tsv`,
        headers: job.headers,
        signal: own.signal,
        onProgress: (written, total) => {
          exportProgress.value = Math.round((written / total) * 100);
        },
      });
      ElMessage.success(texts.success());
    } catch (error) {
      if ((error as { name?: string } | null)?.name !== "AbortError") {
        console.error("Export error:", error);
        ElMessage.error(texts.failed());
      }
    } finally {
      isExporting.value = false;
      controller = null;
    }
  }

  function cancelExport(): void {
    controller?.abort();
  }

  return { isExporting, exportProgress, startExport, cancelExport };
}
