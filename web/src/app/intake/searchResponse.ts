// The checked reading of a search-type reply (`/api/search`, `/api/content_search`,
// `/api/quick_launcher`) into the rows the views show and export.
//
// API:
//   readResultRow(value) -> ResultRow | null
//       null for an entry that is not an object, or has neither a name nor a path to show;
//       a missing name becomes the path's last part; a missing path, server or extension reads as
//       "" or absent; a size or time of the wrong type is left out (the cell stays empty).
//   readSearchResponse(reply, window?) -> SearchResponse | null
//       null for a reply that is not an object or has neither `total` nor a `data` list;
//       `data` is cut to the window asked for before any row is read; a missing `total` counts the
//       rows up to the last one received.

import { isFileTime } from "@/shared/format";
import type { HitWindow, ResultRow, SearchResponse } from "../api";
import {
  booleanField,
  countField,
  entriesOf,
  fieldsOf,
  finiteNumberField,
  textField,
  type Fields,
} from "./fields";

/** The last part of a path written with "/" or "\", trailing separators ignored. */
export function lastPathPart(path: string): string {
  const parts = path.split(/[\\/]/).filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}

function optional<K extends keyof ResultRow>(row: ResultRow, key: K, value: ResultRow[K] | undefined): void {
  if (value !== undefined) row[key] = value;
}

export function readResultRow(value: unknown): ResultRow | null {
  const fields: Fields | null = fieldsOf(value);
  if (!fields) return null;
  const fullPath = textField(fields.full_path) ?? "";
  const name = textField(fields.name) || lastPathPart(fullPath);
  if (name === "") return null;
  const row: ResultRow = {
    name,
    full_path: fullPath,
    server_name: textField(fields.server_name) ?? "",
    folder: booleanField(fields.folder) ?? false,
  };
  optional(row, "size", countField(fields.size));
  optional(row, "modified", isFileTime(fields.modified) ? fields.modified : undefined);
  optional(row, "ext", textField(fields.ext));
  optional(row, "score", finiteNumberField(fields.score));
  optional(row, "snippet", textField(fields.snippet));
  return row;
}

/** Rows a window of `start`..`end` (both inclusive) can hold. */
const windowRows = (window: HitWindow) => Math.max(0, window.end - window.start + 1);

export function readSearchResponse(reply: unknown, window?: HitWindow): SearchResponse | null {
  const fields = fieldsOf(reply);
  if (!fields) return null;
  const total = countField(fields.total);
  const data = entriesOf(fields.data, readResultRow, window ? windowRows(window) : Infinity);
  if (total === undefined && data === undefined) return null;
  const rows = data ?? [];
  return { total: total ?? (window?.start ?? 0) + rows.length, data: rows };
}
