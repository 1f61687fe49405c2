import { describe, expect, test } from "vitest";
import { buildPreviewUrl, previewFetchHeaders } from "./previewUrl";
import { previewText } from "./previewTexts";

const file = (full_path: string, server_name: string) => ({
  name: "x",
  full_path,
  server_name,
  folder: false,
});

describe("preview source address", () => {
  test.each([
    [
      "a file of the signed-in server goes without x-proxy; the token is encoded",
      file("D:/docs/a.txt", "local"),
      "http://srv:80/api/download/D%3A%2Fdocs%2Fa.txt?Authorization=tok%2Ben%2F1&t=42",
    ],
    [
      "a file of another server names it, encoded",
      file("/srv/a b.txt", "box two"),
      "http://srv:80/api/download/%2Fsrv%2Fa%20b.txt?Authorization=tok%2Ben%2F1&x-proxy=box%20two&t=42",
    ],
    [
      "query characters in the path stay inside the path",
      file("/x/#1?a&b.md", "local"),
      "http://srv:80/api/download/%2Fx%2F%231%3Fa%26b.md?Authorization=tok%2Ben%2F1&t=42",
    ],
  ])("%s", (_, info, expected) => {
    expect(buildPreviewUrl("http://srv:80", "tok+en/1", info, 42)).toBe(expected);
  });

  test("fetch headers carry x-proxy only for another server", () => {
    expect(previewFetchHeaders("tok", file("/a", "local"))).toEqual({ Authorization: "tok" });
    expect(previewFetchHeaders("tok", file("/a", "nas"))).toEqual({ Authorization: "tok", "x-proxy": "nas" });
  });
});

describe("dialog labels", () => {
  test.each([
    ["en", "downloadFile", "Download File"],
    ["zh", "downloadFile", "下载文件"],
    ["en", "previewOf", "Preview: "],
    ["zh", "unsupportedFormat", "不支持的文件格式"],
    ["fr", "close", "close"],
  ] as const)("%s %s reads %j", (locale, key, text) => {
    expect(previewText(locale, key)).toBe(text);
  });
});
