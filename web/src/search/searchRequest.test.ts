import { describe, expect, it } from "vitest";
import { EXT_CATEGORIES } from "./extCategories";
import { freshSearchForm, type SearchForm } from "./searchForm";
import { formToSearchRequest, searchRequestToForm, type SearchRequest } from "./searchRequest";

function form(changes: Partial<SearchForm> = {}): SearchForm {
  return { ...freshSearchForm(), search_content: "report", ...changes };
}

const NEW_YEAR_2024_UTC = new Date(Date.UTC(2024, 0, 1));
const NEW_YEAR_2024_FILETIME = 133485408000000000;

describe("formToSearchRequest", () => {
  it("sends the ten fixed fields of a default form, in order, and nothing else", () => {
    const request = formToSearchRequest(form(), 20, 29);
    expect(Object.keys(request)).toEqual([
      "search_content",
      "mode",
      "case_sensitive",
      "search_by",
      "sort_by",
      "sort_asc",
      "content_plugin",
      "kind",
      "start",
      "end",
    ]);
    expect(request).toEqual({
      search_content: "report",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "name",
      sort_by: "modified",
      sort_asc: false,
      content_plugin: [""],
      kind: 0,
      start: 20,
      end: 29,
    });
  });

  it.each<[string, Partial<SearchForm>, Partial<SearchRequest>]>([
    ["mode", { mode: "regex" }, { mode: "regex" }],
    ["case", { case_sensitive: true }, { case_sensitive: true }],
    ["search by", { search_by: "full_path" }, { search_by: "full_path" }],
    ["sort column", { sort_by: "size" }, { sort_by: "size" }],
    ["sort direction", { sort_asc: true }, { sort_asc: true }],
    ["plugins", { content_plugin: ["pinyin", ""] }, { content_plugin: ["pinyin", ""] }],
    ["no plugins", { content_plugin: [] }, { content_plugin: [] }],
    ["folders only", { kind: 1 }, { kind: 1 }],
    ["query rewriting", { search_content: " a & b " }, { search_content: "a<and><and><and>b" }],
    ["a query of spaces", { search_content: "   " }, { search_content: "" }],
    ["path", { path: "D:\\My Docs", path_mode: "regex" }, { path: "D:\\My<and>Docs", path_mode: "regex" }],
    ["lower date", { modified_left: NEW_YEAR_2024_UTC }, { modified_left: NEW_YEAR_2024_FILETIME }],
    ["upper date", { modified_right: NEW_YEAR_2024_UTC }, { modified_right: NEW_YEAR_2024_FILETIME }],
    ["size bounds of 0 MB", { size_left: 0, size_right: 0 }, { size_left: 0, size_right: 0 }],
    ["half a megabyte", { size_left: 0.5 }, { size_left: 524288 }],
    ["a fraction of a byte rounds to whole bytes", { size_right: 0.3 }, { size_right: 314573 }],
    ["whole megabytes", { size_left: 1, size_right: 2048 }, { size_left: 1048576, size_right: 2147483648 }],
    ["a folder-and-file search with a category", { kind: 0, extCategory: "image" }, {}],
  ])("maps %s", (_label, changes, expected) => {
    const base = formToSearchRequest(form(), 0, 9);
    expect(formToSearchRequest(form(changes), 0, 9)).toEqual({ ...base, ...expected });
  });

  it.each<[string, Partial<SearchForm>, string[] | undefined]>([
    ["no category", { extCategory: "" }, []],
    ["custom text", { extCategory: "custom", customExts: " jpg, ,png " }, ["jpg", "png"]],
    ["empty custom text", { extCategory: "custom", customExts: "" }, []],
    ["image", { extCategory: "image" }, [...EXT_CATEGORIES.image]],
    ["document", { extCategory: "document" }, [...EXT_CATEGORIES.document]],
    ["an unknown category", { extCategory: "fonts" }, undefined],
  ])("files only with %s sends ext %j", (_label, changes, ext) => {
    const request = formToSearchRequest(form({ kind: 2, ...changes }), 0, 9);
    expect(request.ext).toEqual(ext);
    expect("ext" in request).toBe(ext !== undefined);
  });

  it("leaves out cleared bounds and an empty path", () => {
    const request = formToSearchRequest(form({ size_left: null, modified_right: null, path: "" }), 0, 9);
    for (const key of ["size_left", "size_right", "modified_left", "modified_right", "path", "path_mode"]) {
      expect(request).not.toHaveProperty(key);
    }
  });

  it.each<[string, Partial<SearchForm>, SearchRequest["wildcard_param"]]>([
    ["no options", { wildcard_options: [] }, undefined],
    ["options in regex mode", { mode: "regex", wildcard_options: ["match_prefix"] }, undefined],
    [
      "two options",
      { wildcard_options: ["ignore_whitespace", "match_suffix"] },
      {
        match_prefix: false,
        match_suffix: true,
        match_whole_word: false,
        match_diacritics: false,
        ignore_punctuation: false,
        ignore_whitespace: true,
      },
    ],
  ])("wildcard parameters with %s", (_label, changes, expected) => {
    const request = formToSearchRequest(form(changes), 0, 9);
    expect(request.wildcard_param).toEqual(expected);
    if (expected) expect(Object.keys(request.wildcard_param!)).toEqual(Object.keys(expected));
  });

  it.each<[string, Parameters<typeof formToSearchRequest>[3], string, string]>([
    ["rewritten by default", {}, "a<or>b", "C:\\x<and>y"],
    ["as typed with the advanced expression on", { advancedExpression: true }, "  a|b ", " C:\\x y"],
    ["as stored when rewriting is off", { rewriteQuery: false }, "  a|b ", " C:\\x y"],
  ])("query texts %s", (_label, options, content, path) => {
    const request = formToSearchRequest(form({ search_content: "  a|b ", path: " C:\\x y" }), 0, 9, options);
    expect(request.search_content).toBe(content);
    expect(request.path).toBe(path);
  });

  it("sends the given sort instead of the form's", () => {
    const request = formToSearchRequest(form({ sort_by: "name", sort_asc: false }), 1000, 1999, {
      sort: { sort_by: "size", sort_asc: true },
    });
    expect(request).toMatchObject({ sort_by: "size", sort_asc: true, start: 1000, end: 1999 });
  });
});

describe("searchRequestToForm", () => {
  it("fills every missing field with its default", () => {
    const target = form({ mode: "regex", case_sensitive: true, kind: 2, path: "x", sort_asc: false });
    searchRequestToForm({}, target);
    expect(target).toMatchObject({
      search_content: "",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "name",
      sort_by: "modified",
      sort_asc: true,
      content_plugin: [""],
      kind: 0,
      path: "",
      path_mode: "wildcard",
    });
  });

  it("copies the stored fields", () => {
    const target = searchRequestToForm(
      {
        search_content: "a<and>b",
        mode: "regex",
        case_sensitive: true,
        search_by: "full_path",
        sort_by: "size",
        sort_asc: false,
        content_plugin: ["pinyin"],
        kind: 1,
        path: "/srv/",
        path_mode: "regex",
      },
      form(),
    );
    expect(target).toMatchObject({
      search_content: "a<and>b",
      mode: "regex",
      case_sensitive: true,
      search_by: "full_path",
      sort_by: "size",
      sort_asc: false,
      content_plugin: ["pinyin"],
      kind: 1,
      path: "/srv/",
      path_mode: "regex",
    });
  });

  it.each<[string, string[], Partial<SearchForm>]>([
    [
      "the video list in another order",
      [...EXT_CATEGORIES.video].reverse(),
      { extCategory: "video", customExts: "" },
    ],
    [
      "74 video extensions",
      EXT_CATEGORIES.video.slice(0, 74),
      { extCategory: "custom", customExts: EXT_CATEGORIES.video.slice(0, 74).join(",") },
    ],
    ["a custom list", ["jpg", "png"], { extCategory: "custom", customExts: "jpg,png" }],
    ["an empty list", [], { extCategory: "image", customExts: "" }],
  ])("reads %s back as a category", (_label, ext, expected) => {
    const target = searchRequestToForm({ kind: 2, ext }, form({ extCategory: "image" }));
    expect(target).toMatchObject(expected);
  });

  it("restores date and size bounds only when asked, skipping zeros", () => {
    const stored = {
      modified_left: NEW_YEAR_2024_FILETIME,
      modified_right: 0,
      size_left: 524288,
      size_right: 0,
    };
    const kept = searchRequestToForm(stored, form({ size_left: 3, modified_left: null }));
    expect(kept).toMatchObject({ size_left: 3, modified_left: null });

    const restored = searchRequestToForm(stored, form({ size_right: 7 }), { restoreRanges: true });
    expect(restored.modified_left?.getTime()).toBe(NEW_YEAR_2024_UTC.getTime());
    expect(restored).toMatchObject({ modified_right: null, size_left: 0.5, size_right: 7 });
  });

  it("turns wildcard parameters into option names in field order", () => {
    const target = searchRequestToForm(
      {
        wildcard_param: {
          ignore_whitespace: true,
          match_prefix: true,
          match_suffix: false,
          match_whole_word: false,
          match_diacritics: true,
          ignore_punctuation: false,
        },
      },
      form(),
    );
    expect(target.wildcard_options).toEqual(["match_prefix", "match_diacritics", "ignore_whitespace"]);
  });

  it("round-trips a full form", () => {
    const original = form({
      search_content: "q",
      mode: "wildcard",
      kind: 2,
      extCategory: "custom",
      customExts: "a,b",
      size_left: 1.5,
      modified_right: NEW_YEAR_2024_UTC,
      wildcard_options: ["match_whole_word"],
      path: "/srv",
    });
    const request = formToSearchRequest(original, 0, 9, { rewriteQuery: false });
    const back = searchRequestToForm(request, freshSearchForm(), { restoreRanges: true });
    expect(back).toEqual({ ...original, load_icons: true });
  });
});
