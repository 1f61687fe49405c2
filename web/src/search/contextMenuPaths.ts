// Folder texts for the path filter: the folder a row stands for, and the parent of a filter.
// A path is split on "/" when it holds one, else on "\" (the host sends Windows folders).

export function pathSeparator(path: string): "/" | "\\" {
  return path.includes("/") ? "/" : "\\";
}

const withTrailing = (path: string, separator: string) =>
  path.endsWith(separator) ? path : path + separator;

/** What "Search in folder" puts into the path filter: the folder itself, or a file's parent folder. */
export function enterFolderPath(row: { full_path: string; folder: boolean }): string {
  const separator = pathSeparator(row.full_path);
  if (row.folder) return withTrailing(row.full_path, separator);
  const parent = row.full_path.split(separator).slice(0, -1).join(separator);
  return parent === "" ? "" : withTrailing(parent, separator);
}

/** The parent-folder button: one level up, with a trailing separator; the top level empties the filter. */
export function parentFolderPath(path: string): string {
  if (path === "") return "";
  const separator = pathSeparator(path);
  const trimmed = path.endsWith(separator) ? path.slice(0, -1) : path;
  const parent = trimmed.split(separator).slice(0, -1).join(separator);
  return parent === "" ? "" : parent + separator;
}
