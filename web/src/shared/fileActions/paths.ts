// Path helpers of the file actions.

/** The path without its last segment; "" when there is no separator or only a leading one. */
export function workFolder(path: string, separator = "/"): string {
  const last = path.lastIndexOf(separator);
  return last <= 0 ? "" : path.slice(0, last);
}

/** The launcher panel's working folder: by "/", else by "\" for paths written with backslashes. */
export function workFolderEitherSeparator(path: string): string {
  return workFolder(path, "/") || workFolder(path, "\\");
}

/** A macOS application bundle: a folder that the menus may still offer to open as administrator. */
export function isAppBundle(path: string): boolean {
  return path !== "" && path.startsWith("/") && path.endsWith(".app");
}
