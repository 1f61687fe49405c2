// The metadata text a row puts on the local clipboard.

import type { ResultRow } from "@/app/api";
import { formatModifiedForClipboard, formatSize } from "../format";

export interface MetaDataOptions {
  /** Content search: a "Score: " line when the row's score is not zero. */
  withScore?: boolean;
  /** Content search with its snippet option on: a "Snippet: " line, tags removed. */
  withSnippet?: boolean;
}

/** Removes every tag (from a "<" to the next ">"); character entities stay as they are. */
export function stripTags(html: string): string {
  return html.replace(/<[^>]*>/g, "");
}

export function metaDataText(row: ResultRow, options: MetaDataOptions = {}): string {
  const lines = [
    `Name: ${row.name}`,
    `Server: ${row.server_name}`,
    `Full Path: ${row.full_path}`,
    `Size: ${formatSize(row.size)}`,
    `Modified: ${formatModifiedForClipboard(row.modified)}`,
  ];
  if (options.withScore && typeof row.score === "number" && row.score !== 0) {
    lines.push(`Score: ${row.score.toFixed(2)}`);
  }
  if (options.withSnippet && row.snippet) lines.push(`Snippet: ${stripTags(row.snippet)}`);
  return lines.join("\n");
}
