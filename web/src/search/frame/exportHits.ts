// A result view's Export: every hit, fetched again window by window with the request of the moment
// Export is pressed; a window the server refuses fails the export in its own words.
import type { SearchResponse } from "@/app/api";
import type { useTsvExport } from "@/shared/export";

/** The file's column headers, by the text keys every view's texts have. */
const EXPORT_HEADER_KEYS = [
  "exportHeaderName",
  "exportHeaderServer",
  "exportHeaderExt",
  "exportHeaderFullPath",
  "exportHeaderSize",
  "exportHeaderModified",
] as const;
export type ExportHeaderKey = (typeof EXPORT_HEADER_KEYS)[number];

export interface HitsExport<R> {
  /** The view's request; each window's start and end are set on a copy of it. */
  request: R;
  total: number;
  post: (request: R, signal: AbortSignal, failureText: string) => Promise<SearchResponse>;
  filenamePrefix: string;
  header: (key: ExportHeaderKey) => string;
}

export function exportHits<R extends object>(
  exporter: Pick<ReturnType<typeof useTsvExport>, "startExport">,
  job: HitsExport<R>,
): void {
  void exporter.startExport({
    request: job.request,
    total: job.total,
    fetchPage: (snapshot, start, end, signal) =>
      job.post({ ...snapshot, start, end }, signal, "Export fetch failed"),
    filenamePrefix: job.filenamePrefix,
    headers: EXPORT_HEADER_KEYS.map((key) => job.header(key)),
  });
}
