import { describe, expect, it } from "vitest";
import { enterFolderPath, parentFolderPath } from "./contextMenuPaths";

describe("enterFolderPath", () => {
  it.each([
    ["a folder gets its separator", "D:\\docs", true, "D:\\docs\\"],
    ["a folder that has it keeps one", "/srv/a/", true, "/srv/a/"],
    ["a file gives its parent", "/srv/a/b.txt", false, "/srv/a/"],
    ["a file under the root empties the filter", "/b.txt", false, ""],
    ["a file on a drive gives the drive", "D:\\x.txt", false, "D:\\"],
    ["a bare file name empties the filter", "notes.txt", false, ""],
  ])("%s", (_label, full_path, folder, expected) => {
    expect(enterFolderPath({ full_path, folder })).toBe(expected);
  });
});

describe("parentFolderPath", () => {
  it.each([
    ["D:\\docs\\2024\\", "D:\\docs\\"],
    ["D:\\docs\\2024", "D:\\docs\\"],
    ["D:\\", ""],
    ["/srv/a/", "/srv/"],
    ["/srv", ""],
    ["", ""],
  ])("%j -> %j", (path, expected) => {
    expect(parentFolderPath(path)).toBe(expected);
  });
});
