import { describe, expect, it } from "vitest";
import { decodeRouteParamName, readRouteParams } from "./routeParams";

/** Base64 of the UTF-8 JSON text, as the host writes it. */
function encode(value: unknown): string {
  const bytes = new TextEncoder().encode(JSON.stringify(value));
  return btoa(String.fromCharCode(...bytes));
}

/** A query text carrying each name as an empty parameter, percent-encoded like the frame writes it. */
function query(...names: string[]): string {
  const params = new URLSearchParams();
  for (const name of names) params.append(name, "");
  return `?${params}`;
}

const NON_ASCII_FOLDER = "D:\\文档\\データ";
const NEW_YEAR_2024_FT = 133485408000000000;

describe("decodeRouteParamName", () => {
  it("reads the host's own text for D:\\Projects", () => {
    expect(decodeRouteParamName("eyJwYXRoIjoiRDpcXFByb2plY3RzIn0=")).toEqual({ path: "D:\\Projects" });
  });

  it("keeps non-ASCII letters whose base64 holds '+' and '/'", () => {
    const name = encode({ path: NON_ASCII_FOLDER });
    expect(name).toMatch(/\+/);
    expect(name).toMatch(/\//);
    expect(decodeRouteParamName(name)).toEqual({ path: NON_ASCII_FOLDER });
  });

  it.each([
    ["without padding", encode({ path: "D:\\Projects" }).replace(/=+$/, "")],
    ["with white space inside", `eyJwYXRo\nIjoiRDpc XFByb2plY3RzIn0=`.replace(" ", "\t")],
  ])("accepts base64 %s", (_label, name) => {
    expect(decodeRouteParamName(name)).toEqual({ path: "D:\\Projects" });
  });

  it.each([
    ["not base64", "page"],
    ["not base64 at all", "%%%"],
    ["an impossible length", "eyJwY"],
    ["bytes that are not UTF-8", btoa("\xff\xfe{}")],
    ["UTF-8 that is not JSON", btoa("path=D:")],
    ["the empty name", ""],
  ])("gives nothing for %s", (_label, name) => {
    expect(decodeRouteParamName(name)).toBeUndefined();
  });
});

describe("readRouteParams", () => {
  it.each([
    ["the host's folder", query(encode({ path: "D:\\Projects" })), { path: "D:\\Projects" }],
    ["a non-ASCII folder", query(encode({ path: NON_ASCII_FOLDER })), { path: NON_ASCII_FOLDER }],
    [
      "a raw '+' that address decoding turned into a blank",
      `?${encode({ path: NON_ASCII_FOLDER })}=`,
      { path: NON_ASCII_FOLDER },
    ],
    [
      "an ordinary parameter before it",
      `?page=2&${query(encode({ path: "D:\\a" })).slice(1)}`,
      { path: "D:\\a" },
    ],
    ["a truncated parameter only", query(encode({ path: "D:\\Projects" }).slice(0, 28)), {}],
    ["damaged base64 before a good one", query("@@@", encode({ path: "D:\\b" })), { path: "D:\\b" }],
    ["a JSON null before a good one", query(encode(null), encode({ path: "D:\\c" })), { path: "D:\\c" }],
    ["a JSON number, which ends the scan", query(encode(1), encode({ path: "D:\\d" })), {}],
    [
      "an object naming no field, which ends the scan",
      query(encode({ route: "/x" }), encode({ path: "D:\\e" })),
      {},
    ],
    ["no parameter", "", {}],
  ])("takes %s", (_label, search, expected) => {
    expect(readRouteParams(search)).toEqual(expected);
  });

  it("converts wire units: FILETIME to a local date, bytes to megabytes", () => {
    const fields = readRouteParams(
      query(
        encode({
          modified_left: NEW_YEAR_2024_FT,
          modified_right: "133485408000010000",
          size_left: 1048576,
          size_right: 524288,
        }),
      ),
    );
    expect(fields.modified_left?.getTime()).toBe(Date.UTC(2024, 0, 1));
    expect(fields.modified_right?.getTime()).toBe(Date.UTC(2024, 0, 1) + 1);
    expect(fields.size_left).toBe(1);
    expect(fields.size_right).toBe(0.5);
  });

  it.each([
    ["a zero size stays zero", { size_left: 0 }, { size_left: 0 }],
    [
      "null clears a bound",
      { size_left: null, modified_left: null },
      { size_left: null, modified_left: null },
    ],
    ["a zero FILETIME is no date", { size_left: 1048576, modified_left: 0 }, { size_left: 1 }],
    ["an empty-text FILETIME is no date", { modified_right: "" }, {}],
  ])("handles bounds: %s", (_label, value, expected) => {
    expect(readRouteParams(query(encode(value)))).toEqual(expected);
  });

  it.each([
    ["path", 5],
    ["search_content", ["a"]],
    ["case_sensitive", "true"],
    ["mode", "glob"],
    ["kind", 3],
    ["kind", "2"],
    ["content_plugin", ["", "soundex"]],
    ["content_plugin", "pinyin"],
    ["wildcard_options", ["match_prefix", 1]],
    ["extCategory", "fonts"],
    ["size_left", "1048576"],
    ["size_right", -1],
    ["__proto__", { path: "x" }],
  ])("does not copy %s = %j, whose type does not fit the field", (field, value) => {
    const fields = readRouteParams(query(encode({ [field]: value, path_mode: "regex" })));
    expect(fields).toEqual({ path_mode: "regex" });
    expect(Object.getPrototypeOf(fields)).toBe(Object.prototype);
  });

  it("copies every field whose type fits", () => {
    const value = {
      search_content: "report",
      mode: "regex",
      case_sensitive: true,
      search_by: "full_path",
      sort_by: "size",
      sort_asc: true,
      content_plugin: ["pinyin", ""],
      kind: 2,
      extCategory: "custom",
      customExts: "jpg,png",
      load_icons: false,
      path: "/srv",
      path_mode: "regex",
      wildcard_options: ["match_suffix"],
    };
    expect(readRouteParams(query(encode(value)))).toEqual(value);
  });

  it.each([
    ["no whole number", 1.5],
    ["negative", -10000],
    ["past the last date a Date holds", 1e20],
  ])("ends a value at a FILETIME that is %s and reads the next parameter", (_label, fileTime) => {
    const broken = encode({ path: "D:\\first", modified_left: fileTime, search_content: "lost" });
    const next = encode({ kind: 1 });
    expect(readRouteParams(query(broken, next))).toEqual({ path: "D:\\first", kind: 1 });
  });
});
