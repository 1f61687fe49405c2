import { describe, expect, it } from "vitest";
import { lastPathPart, readResultRow, readSearchResponse } from "./searchResponse";

const FT = 133485408000000000;
const good = {
  name: "notes.txt",
  full_path: "/srv/notes.txt",
  server_name: "office",
  size: 1536,
  modified: FT,
  folder: false,
};

describe("readResultRow", () => {
  it.each([
    ["a whole row", good, good],
    [
      "a content hit",
      { ...good, score: 1.5, snippet: "<em>x</em>", ext: "txt" },
      { ...good, score: 1.5, snippet: "<em>x</em>", ext: "txt" },
    ],
    ["fields the row does not know", { ...good, owner: "me" }, good],
    ["modified null", { ...good, modified: null }, { ...good, modified: undefined }],
    ["modified missing", { ...good, modified: undefined }, { ...good, modified: undefined }],
    ["modified 1.5", { ...good, modified: 1.5 }, { ...good, modified: undefined }],
    ["modified a text", { ...good, modified: "abc" }, { ...good, modified: undefined }],
    ["modified past the last date", { ...good, modified: 1e300 }, { ...good, modified: undefined }],
    ["size a text", { ...good, size: "12" }, { ...good, size: undefined }],
    ["size negative", { ...good, size: -1 }, { ...good, size: undefined }],
    ["name a number", { ...good, name: 7 }, { ...good, name: "notes.txt" }],
    [
      "name missing, a backslash path",
      { ...good, name: undefined, full_path: "C:\\docs\\a.pdf" },
      { ...good, name: "a.pdf", full_path: "C:\\docs\\a.pdf" },
    ],
    [
      "name empty, a folder path with its trailing slash",
      { ...good, name: "", full_path: "/srv/data/", folder: true },
      { ...good, name: "data", full_path: "/srv/data/", folder: true },
    ],
    ["path missing", { ...good, full_path: 3 }, { ...good, full_path: "" }],
    ["server missing", { ...good, server_name: null }, { ...good, server_name: "" }],
    ["folder a text", { ...good, folder: "yes" }, { ...good, folder: false }],
    ["score not finite, snippet an object", { ...good, score: "9", snippet: {} }, good],
  ])("%s", (_label, input, expected) => {
    const row = readResultRow(input);
    expect(row).toEqual(JSON.parse(JSON.stringify(expected)));
  });

  it.each([
    ["null", null],
    ["a number", 5],
    ["a text", "/srv/a.txt"],
    ["a list", [good]],
    ["neither name nor path", { ...good, name: null, full_path: null }],
  ])("leaves out %s", (_label, input) => {
    expect(readResultRow(input)).toBeNull();
  });

  it.each([
    ["/", "/"],
    ["a", "a"],
    ["D:/x/y.txt", "y.txt"],
    ["\\\\share\\dir\\\\", "dir"],
  ])("lastPathPart(%s) is %s", (path, part) => {
    expect(lastPathPart(path)).toBe(part);
  });
});

describe("readSearchResponse", () => {
  const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ ...good, name: `f${i}` }));

  it.each([
    ["null", null],
    ["a number", 42],
    ["a list of rows", rows(3)],
    ["an object without total or data", { rows: rows(3) }],
    ["total a text and no list", { total: "10", data: {} }],
  ])("cannot use %s", (_label, reply) => {
    expect(readSearchResponse(reply, { start: 0, end: 9 })).toBeNull();
  });

  it.each([
    ["a whole window", { total: 50, data: rows(10) }, { start: 0, end: 9 }, 50, 10],
    ["20,000 rows for a window of 10", { total: 20000, data: rows(20000) }, { start: 0, end: 9 }, 20000, 10],
    ["the last, shorter window", { total: 25, data: rows(5) }, { start: 20, end: 29 }, 25, 5],
    ["no window named", { total: 3, data: rows(3) }, undefined, 3, 3],
    ["data an object", { total: 7, data: {} }, { start: 0, end: 9 }, 7, 0],
    ["data missing", { total: 7 }, { start: 0, end: 9 }, 7, 0],
    ["total missing: counted up to the last row", { data: rows(4) }, { start: 10, end: 19 }, 14, 4],
    ["total a fraction", { total: 2.5, data: rows(2) }, { start: 0, end: 9 }, 2, 2],
    ["total negative", { total: -1, data: rows(1) }, { start: 0, end: 9 }, 1, 1],
  ])("%s", (_label, reply, window, total, shown) => {
    const read = readSearchResponse(reply, window);
    expect(read?.total).toBe(total);
    expect(read?.data).toHaveLength(shown);
  });

  it("keeps the usable rows of a window, in order, and reads each one", () => {
    const read = readSearchResponse(
      {
        total: 6,
        data: [
          { ...good, name: "a" },
          null,
          { ...good, name: "b", modified: null },
          42,
          { ...good, name: null, full_path: "/srv/c.txt", size: "big" },
          { ...good, name: "d" },
        ],
      },
      { start: 0, end: 9 },
    );
    expect(read?.data.map((row) => [row.name, row.modified, row.size])).toEqual([
      ["a", FT, 1536],
      ["b", undefined, 1536],
      ["c.txt", FT, undefined],
      ["d", FT, 1536],
    ]);
  });
});
