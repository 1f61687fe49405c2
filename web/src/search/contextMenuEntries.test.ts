import { describe, expect, it } from "vitest";
import {
  buildContextMenuEntries,
  runContextMenuAction,
  type ContextMenuAction,
  type ContextMenuHandlers,
} from "./contextMenuEntries";

const FILE = { full_path: "D:\\docs\\a.txt", folder: false };
const FOLDER = { full_path: "D:\\docs", folder: true };
const BUNDLE = { full_path: "/Applications/Mail.app", folder: true };

const FILE_MENU = [
  ["open", "search.open"],
  ["openAsAdmin", "search.openAsAdmin"],
  ["showInFolder", "search.showInFolder"],
  ["enterFolder", "search.enterParentFolder"],
  ["preview", "search.preview"],
  ["download", "search.download"],
  ["copyMetaData", "search.copyMetaData"],
  ["copy", "search.copy"],
  ["cut", "search.cut"],
];
const FOLDER_MENU = [
  ["open", "search.open"],
  ["showInFolder", "search.showInFolder"],
  ["enterFolder", "search.enterFolder"],
  ["copyMetaData", "search.copyMetaData"],
  ["copy", "search.copy"],
  ["cut", "search.cut"],
];
const BUNDLE_MOUSE_MENU = [FOLDER_MENU[0], ["openAsAdmin", "search.openAsAdmin"], ...FOLDER_MENU.slice(1)];

describe("buildContextMenuEntries", () => {
  it.each([
    ["a file, mouse", FILE, "mouse", FILE_MENU],
    ["a file, keyboard", FILE, "keyboard", FILE_MENU],
    ["a folder, mouse", FOLDER, "mouse", FOLDER_MENU],
    ["a folder, keyboard", FOLDER, "keyboard", FOLDER_MENU],
    ["an application bundle, mouse", BUNDLE, "mouse", BUNDLE_MOUSE_MENU],
    ["an application bundle, keyboard", BUNDLE, "keyboard", FOLDER_MENU],
  ] as const)("%s", (_label, row, mode, expected) => {
    const entries = buildContextMenuEntries(row, mode).map((e) => [e.action, e.labelKey]);
    expect(entries).toEqual(expected);
  });
});

describe("runContextMenuAction", () => {
  it.each<[ContextMenuAction, string]>([
    ["open", "handleRun(row,false)"],
    ["openAsAdmin", "handleRun(row,true)"],
    ["showInFolder", "handleLocate(row)"],
    ["enterFolder", "handleEnterFolder(row)"],
    ["preview", "handlePreview(row)"],
    ["download", "handleDownload(row)"],
    ["copyMetaData", "handleCopyMetaData(row)"],
    ["copy", "handleCopy(row)"],
    ["cut", "handleCut(row)"],
  ])("%s runs %s", (action, expected) => {
    const calls: string[] = [];
    const record =
      (name: string) =>
      (...args: unknown[]) =>
        calls.push(`${name}(${args.join(",")})`);
    const handlers: ContextMenuHandlers<string> = {
      handleRun: record("handleRun"),
      handleLocate: record("handleLocate"),
      handleEnterFolder: record("handleEnterFolder"),
      handlePreview: record("handlePreview"),
      handleDownload: record("handleDownload"),
      handleCopyMetaData: record("handleCopyMetaData"),
      handleCopy: record("handleCopy"),
      handleCut: record("handleCut"),
    };
    runContextMenuAction(action, "row", handlers);
    expect(calls).toEqual([expected]);
  });
});
