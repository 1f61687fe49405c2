import { describe, expect, it } from "vitest";
import { enterFolderText } from "./folderText";

describe("the folder a row puts into the search text", () => {
  it.each([
    ["a file's parent, by /", { full_path: "/data/my docs/a.txt", folder: false }, "/data/my docs"],
    ["a file's parent, by \\", { full_path: "C:\\Users\\me\\a.txt", folder: false }, "C:\\Users\\me"],
    ["/ wins over \\ in a mixed path", { full_path: "/mnt/x\\y/b.txt", folder: false }, "/mnt/x\\y"],
    ["a file at the root of /", { full_path: "/a.txt", folder: false }, ""],
    ["a drive root file", { full_path: "D:\\a.txt", folder: false }, "D:"],
    ["a bare file name", { full_path: "a.txt", folder: false }, ""],
    ["a folder as it is", { full_path: "/data/my docs", folder: true }, "/data/my docs"],
    ["a folder with its trailing separator", { full_path: "C:\\Users\\", folder: true }, "C:\\Users\\"],
  ])("%s", (_, row, expected) => {
    expect(enterFolderText(row)).toBe(expected);
  });
});
