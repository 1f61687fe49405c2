import { beforeEach, describe, expect, it } from "vitest";
import type { ResultRow } from "@/app/api";
import { dateToFileTime } from "../format";
import { metaDataText, stripTags } from "./metaData";
import { isAppBundle, workFolder, workFolderEitherSeparator } from "./paths";
import { buildDownloadUrl } from "./requests";

describe("working folder", () => {
  it.each([
    ["/b.txt", "", ""],
    ["/srv/a/b.txt", "/srv/a", "/srv/a"],
    ["D:/docs/2024/report.pdf", "D:/docs/2024", "D:/docs/2024"],
    ["D:/docs/report.pdf", "D:/docs", "D:/docs"],
    ["report.pdf", "", ""],
    ["C:\\docs\\report.pdf", "", "C:\\docs"],
    ["\\report.pdf", "", ""],
    ["", "", ""],
  ])("%s: %j by '/', %j with the backslash fallback", (path, bySlash, either) => {
    expect(workFolder(path)).toBe(bySlash);
    expect(workFolderEitherSeparator(path)).toBe(either);
  });

  it.each([
    ["/Applications/Safari.app", true],
    ["/Applications/Safari.APP", false],
    ["Safari.app", false],
    ["/Applications/Safari.app/Contents", false],
    ["", false],
  ])("isAppBundle(%s) is %s", (path, expected) => {
    expect(isAppBundle(path)).toBe(expected);
  });
});

describe("download address", () => {
  beforeEach(() => localStorage.setItem("access_token", "plain-token"));

  it.each([
    ["/srv/a#1.txt", "local", "/api/download/%2Fsrv%2Fa%231.txt?Authorization=plain-token&x-proxy=local"],
    [
      "D:/q?x=1&y=2.txt",
      "office pc",
      "/api/download/D%3A%2Fq%3Fx%3D1%26y%3D2.txt?Authorization=plain-token&x-proxy=office%20pc",
    ],
    [
      "/数据/报告.docx",
      "本地",
      "/api/download/%2F%E6%95%B0%E6%8D%AE%2F%E6%8A%A5%E5%91%8A.docx?Authorization=plain-token&x-proxy=%E6%9C%AC%E5%9C%B0",
    ],
  ])("of %s on %s", (path, server, expected) => {
    expect(buildDownloadUrl("http://host:8080", { full_path: path, server_name: server })).toBe(
      `http://host:8080${expected}`,
    );
  });

  it("percent-encodes a token holding address characters", () => {
    const url = buildDownloadUrl("http://h", { full_path: "/a", server_name: "local" }, "a+b/c=&d");
    expect(url).toBe("http://h/api/download/%2Fa?Authorization=a%2Bb%2Fc%3D%26d&x-proxy=local");
    expect(new URL(url).searchParams.get("Authorization")).toBe("a+b/c=&d");
  });
});

describe("metadata text", () => {
  const row: ResultRow = {
    name: "notes.txt",
    full_path: "/srv/notes.txt",
    server_name: "office",
    size: 1536,
    modified: dateToFileTime(new Date(2024, 2, 5, 9, 7, 3)),
    folder: false,
    score: 0,
    snippet: "a <b>bold</b> &amp; <i>plain</i> hit",
  };
  const base =
    "Name: notes.txt\nServer: office\nFull Path: /srv/notes.txt\nSize: 1.50 KB\nModified: 2024/3/5 9:7:3";

  it.each([
    ["file search", row, {}, base],
    ["score 0", row, { withScore: true }, base],
    ["score 12.345", { ...row, score: 12.345 }, { withScore: true }, `${base}\nScore: 12.35`],
    ["snippet option off", row, { withScore: true, withSnippet: false }, base],
    ["snippet option on", row, { withSnippet: true }, `${base}\nSnippet: a bold &amp; plain hit`],
    ["no snippet", { ...row, snippet: undefined }, { withSnippet: true }, base],
    [
      "no size and no time",
      { ...row, size: undefined, modified: undefined },
      {},
      "Name: notes.txt\nServer: office\nFull Path: /srv/notes.txt\nSize: \nModified: ",
    ],
  ])("%s", (_name, input, options, expected) => {
    expect(metaDataText(input, options)).toBe(expected);
  });

  it.each([
    ["<p>x</p>", "x"],
    ["a < b", "a < b"],
    ["<a href='x>y'>z</a>", "y'>z"],
  ])("stripTags(%s)", (html, text) => {
    expect(stripTags(html)).toBe(text);
  });
});
