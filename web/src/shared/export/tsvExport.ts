// Exports every hit of a search as a TSV file, fetching it page by page through the view's fetcher.
//
// API:
//   exportResultsTsv(options) -> Promise<void>    builds the file and saves it
//   buildTsvFile(options) -> Promise<Blob>        the same file without saving it
//   options: { fetchPage(first, last) -> SearchResponse, total, pageSize = 1000,
//              filename = "search_results_<ms>.tsv", onProgress(written, total), signal, headers }
// Fails with "No data to export" for total 0, with an AbortError "Export cancelled" when the signal
// fired between pages, and with a page's own error when a fetch fails; nothing is saved then.

import { pageWindow, type SearchResponse } from "@/app/api";
import { saveBlob } from "../saveFile";
import { TSV_HEADERS, TSV_MEDIA_TYPE, tsvRowLine } from "./tsv";

export const EXPORT_PAGE_SIZE = 1000;

export interface TsvExportOptions {
  fetchPage: (first: number, last: number) => Promise<Partial<SearchResponse> | undefined>;
  total: number;
  pageSize?: number;
  filename?: string;
  onProgress?: (written: number, total: number) => void;
  signal?: AbortSignal;
  headers?: string[];
}

export async function buildTsvFile(options: TsvExportOptions): Promise<Blob> {
  const { fetchPage, total, signal, onProgress } = options;
  const pageSize = options.pageSize ?? EXPORT_PAGE_SIZE;
  if (total === 0) throw new Error("No data to export");

  // One text chunk per page: the rows are joined once each and the whole file is never re-copied.
  const chunks: string[] = ["\uFEFF", (options.headers ?? TSV_HEADERS).join("\t")];
  const pages = Math.ceil(total / pageSize);
  let written = 0;
  for (let page = 0; page < pages; page++) {
    if (signal?.aborted) throw new DOMException("Export cancelled", "AbortError");
    const { start: first, end: last } = pageWindow(page + 1, pageSize, total);
    let rows;
    try {
      rows = (await fetchPage(first, last))?.data ?? [];
    } catch (error) {
      if ((error as { name?: string } | null)?.name !== "AbortError") {
        console.error(`Failed to fetch page ${page}:`, error);
      }
      throw error;
    }
    if (rows.length > 0) chunks.push("\n" + rows.map(tsvRowLine).join("\n"));
    written += rows.length;
    onProgress?.(written, total);
  }
  return new Blob(chunks, { type: TSV_MEDIA_TYPE });
}

export async function exportResultsTsv(options: TsvExportOptions): Promise<void> {
  const file = await buildTsvFile(options);
  saveBlob(file, options.filename ?? `search_results_${Date.now()}.tsv`);
}
