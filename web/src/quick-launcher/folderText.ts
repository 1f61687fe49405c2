// What "Search in current folder" / "Enter Parent Folder" puts into the search text: a folder's full
// path, or a file's parent folder, split on "/" when the path holds one, else on "\". No separator
// is added at the end; the text is rewritten like typed text when it is sent.

import { pathSeparator } from "@/search/contextMenuPaths";

export function enterFolderText(row: { full_path: string; folder: boolean }): string {
  if (row.folder) return row.full_path;
  const separator = pathSeparator(row.full_path);
  return row.full_path.split(separator).slice(0, -1).join(separator);
}
