import { describe, expect, it } from "vitest";
import { buildContentMenuEntries } from "@/search/contextMenuEntries";

const FILE = { full_path: "/srv/a.txt", folder: false };
const FOLDER = { full_path: "/srv/docs", folder: true };
const BUNDLE = { full_path: "/Applications/Mail.app", folder: true };

const ALL = ["open", "openAsAdmin", "showInFolder", "preview", "download", "copyMetaData", "copy", "cut"];
const FOLDER_ENTRIES = ["showInFolder", "download", "copyMetaData", "copy", "cut"];

describe("content search row menu", () => {
  it.each([
    ["a file, mouse", FILE, "mouse", ALL],
    ["a file, keyboard", FILE, "keyboard", ALL],
    ["a folder: no open, no preview, but a download", FOLDER, "mouse", FOLDER_ENTRIES],
    ["a folder from the keyboard: the same five, at 0 to 4", FOLDER, "keyboard", FOLDER_ENTRIES],
    [
      "an application bundle in the mouse menu opens as administrator",
      BUNDLE,
      "mouse",
      ["openAsAdmin", ...FOLDER_ENTRIES],
    ],
    ["an application bundle from the keyboard does not", BUNDLE, "keyboard", FOLDER_ENTRIES],
  ] as const)("%s", (_, row, mode, expected) => {
    const entries = buildContentMenuEntries(row, mode);
    expect(entries.map((entry) => entry.action)).toEqual(expected);
    expect(entries.every((entry) => entry.labelKey === `contentSearch.${entry.action}`)).toBe(true);
  });
});
