// The file columns the result tables share: what each shows and how wide it is at least. Each view
// names the headers from its own texts and says which of them sort.
import { formatDate, formatSize, getFileExtension } from "@/shared/format";
import type { ResultColumn } from "../SearchResultTable.vue";

export type FileColumnKey = "name" | "server" | "extensions" | "fullPath" | "size" | "modified";

type FileColumn = Omit<ResultColumn, "label" | "title" | "sortable">;

const FILE_COLUMNS: Record<FileColumnKey, FileColumn> = {
  // The name column draws its icon and name itself.
  name: { prop: "name", minWidth: 300 },
  server: { prop: "server_name", minWidth: 120, text: (row) => row.server_name },
  extensions: {
    prop: "ext",
    minWidth: 100,
    text: (row) => (row.folder ? "" : getFileExtension(row.name ?? "")),
  },
  fullPath: { prop: "full_path", minWidth: 600, text: (row) => row.full_path },
  size: { prop: "size", minWidth: 100, text: (row) => formatSize(row.size) },
  modified: { prop: "modified", minWidth: 120, text: (row) => formatDate(row.modified) },
};

export const ALL_FILE_COLUMNS: readonly FileColumnKey[] = [
  "name",
  "server",
  "extensions",
  "fullPath",
  "size",
  "modified",
];

export interface FileColumnRules {
  /** The header: a catalogue key as `label`, or the text itself as `title`. */
  heading: (key: FileColumnKey) => Pick<ResultColumn, "label" | "title">;
  sortable: (key: FileColumnKey) => boolean;
}

export function fileColumns(keys: readonly FileColumnKey[], rules: FileColumnRules): ResultColumn[] {
  return keys.map((key) => ({ ...FILE_COLUMNS[key], ...rules.heading(key), sortable: rules.sortable(key) }));
}
