// The entries of a result row's context menu and the action each one runs.
// A folder has no preview, download or open-as-admin (except an application bundle in the mouse
// menu); the keyboard menu lists exactly the entries it draws, so arrow keys walk what is shown.

import { isAppBundle } from "@/shared/fileActions/paths";

export type ContextMenuAction =
  | "open"
  | "openAsAdmin"
  | "showInFolder"
  | "enterFolder"
  | "preview"
  | "download"
  | "copyMetaData"
  | "copy"
  | "cut";

export type ContextMenuMode = "mouse" | "keyboard";

export interface ContextMenuRow {
  full_path: string;
  folder: boolean;
}

export interface ContextMenuEntry {
  action: ContextMenuAction;
  /** Message key of the entry's label. */
  labelKey: string;
}

type Shown = (row: ContextMenuRow, mode: ContextMenuMode) => boolean;

const always: Shown = () => true;
const filesOnly: Shown = (row) => !row.folder;

/** Every entry in menu order, with the rows it is shown for. */
const MENU: { action: ContextMenuAction; shown: Shown; labelKey: (row: ContextMenuRow) => string }[] = [
  { action: "open", shown: always, labelKey: () => "search.open" },
  {
    action: "openAsAdmin",
    shown: (row, mode) => !row.folder || (mode === "mouse" && isAppBundle(row.full_path)),
    labelKey: () => "search.openAsAdmin",
  },
  { action: "showInFolder", shown: always, labelKey: () => "search.showInFolder" },
  {
    action: "enterFolder",
    shown: always,
    labelKey: (row) => (row.folder ? "search.enterFolder" : "search.enterParentFolder"),
  },
  { action: "preview", shown: filesOnly, labelKey: () => "search.preview" },
  { action: "download", shown: filesOnly, labelKey: () => "search.download" },
  { action: "copyMetaData", shown: always, labelKey: () => "search.copyMetaData" },
  { action: "copy", shown: always, labelKey: () => "search.copy" },
  { action: "cut", shown: always, labelKey: () => "search.cut" },
];

/** The entries shown for a row, in menu order; in keyboard mode their positions are the highlight indexes. */
export function buildContextMenuEntries(row: ContextMenuRow, mode: ContextMenuMode): ContextMenuEntry[] {
  return MENU.filter((entry) => entry.shown(row, mode)).map((entry) => ({
    action: entry.action,
    labelKey: entry.labelKey(row),
  }));
}

/** The content search's menu: no folder entries, and a folder can be downloaded too. */
const CONTENT_MENU: typeof MENU = [
  { action: "open", shown: filesOnly, labelKey: () => "contentSearch.open" },
  {
    action: "openAsAdmin",
    shown: (row, mode) => !row.folder || (mode === "mouse" && isAppBundle(row.full_path)),
    labelKey: () => "contentSearch.openAsAdmin",
  },
  { action: "showInFolder", shown: always, labelKey: () => "contentSearch.showInFolder" },
  { action: "preview", shown: filesOnly, labelKey: () => "contentSearch.preview" },
  { action: "download", shown: always, labelKey: () => "contentSearch.download" },
  { action: "copyMetaData", shown: always, labelKey: () => "contentSearch.copyMetaData" },
  { action: "copy", shown: always, labelKey: () => "contentSearch.copy" },
  { action: "cut", shown: always, labelKey: () => "contentSearch.cut" },
];

export function buildContentMenuEntries(row: ContextMenuRow, mode: ContextMenuMode): ContextMenuEntry[] {
  return CONTENT_MENU.filter((entry) => entry.shown(row, mode)).map((entry) => ({
    action: entry.action,
    labelKey: entry.labelKey(row),
  }));
}

/** The view's handlers that the entries run; each closes the menu first. */
export interface ContextMenuHandlers<Row> {
  handleRun(row: Row, admin: boolean): void;
  handleLocate(row: Row): void;
  /** Views without a path filter have no "enter folder" entry. */
  handleEnterFolder?(row: Row): void;
  handlePreview(row: Row): void;
  handleDownload(row: Row): void;
  handleCopyMetaData(row: Row): void;
  handleCopy(row: Row): void;
  handleCut(row: Row): void;
}

export function runContextMenuAction<Row>(
  action: ContextMenuAction,
  row: Row,
  handlers: ContextMenuHandlers<Row>,
) {
  switch (action) {
    case "open":
      return handlers.handleRun(row, false);
    case "openAsAdmin":
      return handlers.handleRun(row, true);
    case "showInFolder":
      return handlers.handleLocate(row);
    case "enterFolder":
      return handlers.handleEnterFolder?.(row);
    case "preview":
      return handlers.handlePreview(row);
    case "download":
      return handlers.handleDownload(row);
    case "copyMetaData":
      return handlers.handleCopyMetaData(row);
    case "copy":
      return handlers.handleCopy(row);
    case "cut":
      return handlers.handleCut(row);
  }
}
