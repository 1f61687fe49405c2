// The TSV file of an export: field clean-up and one line per hit.
//
// API:
//   TSV_HEADERS                          the six default column titles
//   sanitizeTsvField(value) -> string    text of the value, each tab, CR and LF as one blank
//   tsvRowLine(row) -> string            Name, Server, Extension, Full Path, Size, Modified

import type { ResultRow } from "@/app/api";
import { formatModifiedForClipboard, formatSize } from "../format";

export const TSV_HEADERS = ["Name", "Server", "Extension", "Full Path", "Size", "Modified"];
export const TSV_MEDIA_TYPE = "text/tab-separated-values;charset=utf-8";

export function sanitizeTsvField(value: unknown): string {
  return String(value).replace(/[\t\r\n]/g, " ");
}

export function tsvRowLine(row: Partial<ResultRow>): string {
  return [
    sanitizeTsvField(row.name ?? ""),
    sanitizeTsvField(row.server_name ?? ""),
    sanitizeTsvField(row.ext ?? ""),
    sanitizeTsvField(row.full_path ?? ""),
    formatSize(row.size ?? 0),
    row.modified ? formatModifiedForClipboard(row.modified) : "",
  ].join("\t");
}
