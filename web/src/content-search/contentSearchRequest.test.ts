import { describe, expect, it, vi } from "vitest";
import { freshSearchForm, type SearchRequest } from "@/search";
import {
  CONTENT_PREF_KEYS,
  freshContentSearchForm,
  loadContentSearchForm,
  modeForLinear,
  readContentLayout,
  readStoredCondition,
  type ContentSearchForm,
} from "./contentSearchForm";
import {
  applyContentHistory,
  applyContentPreset,
  buildContentSearchRequest,
  contentPresetParams,
} from "./contentSearchRequest";
import {
  conditionToSearchForm,
  readCondition,
  searchFormToCondition,
  sortedCondition,
} from "./fileCondition";

const storageOf = (entries: Record<string, string>) => ({ getItem: (key: string) => entries[key] ?? null });
const form = (changes: Partial<ContentSearchForm>): ContentSearchForm => ({
  ...freshContentSearchForm(),
  search_content: "a b",
  ...changes,
});
const condition = sortedCondition(null, "size", true);

describe("content search request", () => {
  it("sends the default form's eleven fields in order, the query rewritten", () => {
    const body = buildContentSearchRequest(form({}), 0, 9, { advancedExpression: false });
    expect(JSON.stringify(body)).toBe(
      JSON.stringify({
        linear: false,
        search_content: "a<and>b",
        mode: "regular",
        fuzzy_distance: 2,
        score_top_k: 100,
        sort_by: "score",
        sort_asc: false,
        snippet: false,
        snippet_radius: 100,
        start: 0,
        end: 9,
      }),
    );
  });

  it.each<[string, Partial<ContentSearchForm>, boolean, Partial<Record<string, unknown>>]>([
    ["linear on, regex", { linear: true, mode: "regex" }, false, { linear: true, mode: "regex" }],
    ["linear on, wildcard", { linear: true, mode: "wildcard" }, false, { linear: true, mode: "wildcard" }],
    ["linear off, prefix", { mode: "prefix" }, false, { linear: false, mode: "prefix" }],
    ["fuzzy with its distance", { mode: "fuzzy", fuzzy_distance: 7 }, false, { fuzzy_distance: 7 }],
    [
      "another mode keeps the held distance",
      { mode: "regex", fuzzy_distance: 5 },
      false,
      { fuzzy_distance: 5 },
    ],
    [
      "score sort with top K",
      { sort_by: "score", score_top_k: 3, sort_asc: true },
      false,
      { score_top_k: 3 },
    ],
    ["none sort", { sort_by: "none", sort_asc: true }, false, { sort_by: "none", sort_asc: true }],
    ["snippet on", { snippet: true, snippet_radius: 30 }, false, { snippet: true, snippet_radius: 30 }],
    ["snippet off keeps the radius", { snippet_radius: 30 }, false, { snippet: false, snippet_radius: 30 }],
    [
      "advanced expression sends the text as typed",
      { search_content: " a b " },
      true,
      { search_content: " a b " },
    ],
    ["blanks only go out empty", { search_content: "   " }, false, { search_content: "" }],
    [
      "a mode the linear setting excludes never goes out",
      { linear: false, mode: "wildcard" },
      false,
      { mode: "regular" },
    ],
    [
      "file sort with a condition",
      { sort_by: "file", file_search_condition: condition },
      false,
      { file_search_condition: condition },
    ],
  ])("%s", (_, changes, advancedExpression, expected) => {
    const body = buildContentSearchRequest(form(changes), 20, 29, { advancedExpression });
    expect(body).toMatchObject({ ...expected, start: 20, end: 29 });
    expect(Object.keys(body).slice(0, 11)).toEqual([
      "linear",
      "search_content",
      "mode",
      "fuzzy_distance",
      "score_top_k",
      "sort_by",
      "sort_asc",
      "snippet",
      "snippet_radius",
      "start",
      "end",
    ]);
  });

  it.each<[string, Partial<ContentSearchForm>]>([
    ["file sort without a condition", { sort_by: "file" }],
    ["score sort holding a condition", { sort_by: "score", file_search_condition: condition }],
    ["none sort holding a condition", { sort_by: "none", file_search_condition: condition }],
  ])("%s sends no condition", (_, changes) => {
    const body = buildContentSearchRequest(form(changes), 0, 9, { advancedExpression: false });
    expect(body).not.toHaveProperty("file_search_condition");
    expect(body.sort_by).toBe(changes.sort_by);
  });
});

describe("mode rule", () => {
  it.each([
    [true, "fuzzy", "regex"],
    [true, "regular", "regex"],
    [true, "prefix", "regex"],
    [true, "regex", "regex"],
    [true, "wildcard", "wildcard"],
    [false, "wildcard", "regular"],
    [false, "regex", "regex"],
    [false, "fuzzy", "fuzzy"],
  ] as const)("linear %s with mode %s gives %s", (linear, mode, expected) => {
    expect(modeForLinear(linear, mode)).toBe(expected);
  });

  it("a stored mode the stored linear setting excludes is read as the allowed one", () => {
    const stored = { [CONTENT_PREF_KEYS.linear]: "false", [CONTENT_PREF_KEYS.mode]: "wildcard" };
    expect(loadContentSearchForm(storageOf(stored)).mode).toBe("regular");
  });
});

describe("stored preferences", () => {
  it("reads defaults for absent, empty or unreadable values", () => {
    const loaded = loadContentSearchForm(
      storageOf({
        [CONTENT_PREF_KEYS.fuzzyDistance]: "",
        [CONTENT_PREF_KEYS.scoreTopK]: "abc",
        [CONTENT_PREF_KEYS.snippetRadius]: "null",
        [CONTENT_PREF_KEYS.sortBy]: "",
        [CONTENT_PREF_KEYS.loadIcons]: "no",
      }),
    );
    expect(loaded).toEqual(freshContentSearchForm());
    expect(loaded.load_icons).toBe(true);
  });

  it.each([
    [{}, { pageSize: 10, fontSize: 14, rowHeight: 40 }],
    [
      { contentPageSizePref: "abc", contentFontSizePref: "abc", contentRowHeightPref: "" },
      { pageSize: 10, fontSize: 14, rowHeight: 40 },
    ],
    [
      { contentPageSizePref: "5000", contentFontSizePref: "2", contentRowHeightPref: "999" },
      { pageSize: 1000, fontSize: 8, rowHeight: 100 },
    ],
    [
      { contentPageSizePref: "50", contentFontSizePref: "18", contentRowHeightPref: "24" },
      { pageSize: 50, fontSize: 18, rowHeight: 24 },
    ],
  ])("layout %j reads as %j", (stored, expected) => {
    expect(readContentLayout(storageOf(stored))).toEqual(expected);
  });

  it("a condition that does not parse is logged and ignored", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(readStoredCondition(storageOf({ [CONTENT_PREF_KEYS.fileSearchCondition]: "{oops" }))).toBeNull();
    expect(log.mock.calls[0][0]).toBe("Failed to parse saved file search condition:");
    log.mockRestore();
  });
});

describe("damaged dates and numbers", () => {
  const dated = { ...condition, modified_left: "yesterday", modified_right: 133_000_000_000_000_000 };
  it.each([
    [
      "the stored condition",
      () =>
        readStoredCondition(storageOf({ [CONTENT_PREF_KEYS.fileSearchCondition]: JSON.stringify(dated) })),
    ],
    [
      "a preset's condition",
      () => {
        const target = freshContentSearchForm();
        applyContentPreset(target, { file_search_condition: dated });
        return target.file_search_condition;
      },
    ],
  ])("%s drops a date bound that is no FILETIME and keeps the rest", (_label, read) => {
    const held = read()!;
    expect(held).not.toHaveProperty("modified_left");
    expect(held).toMatchObject({ sort_by: "size", modified_right: 133_000_000_000_000_000 });
  });

  it("a preset's or history entry's values of the wrong type leave the form's own", () => {
    const wrong = {
      score_top_k: null,
      fuzzy_distance: "3",
      snippet_radius: 0,
      mode: 7,
      linear: "true",
      sort_by: "size",
      sort_asc: 1,
      snippet: "yes",
    };
    const preset = freshContentSearchForm();
    applyContentPreset(preset, wrong);
    const history = freshContentSearchForm();
    applyContentHistory(history, "q", wrong);
    for (const target of [preset, history]) {
      expect(target).toMatchObject({
        ...freshContentSearchForm(),
        search_content: target.search_content,
      });
    }
  });
});

describe("readCondition", () => {
  const LAST_DATE_FT = (8_640_000_000_000_000 + 11_644_473_600_000) * 10_000;
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ["ext as a text", { ext: "pdf" }, {}],
    ["ext with a number", { ext: ["pdf", 1] }, {}],
    ["a date past the last a Date holds", { modified_left: 1e20 }, {}],
    ["a negative date", { modified_right: -5 }, {}],
    ["a date at the last a Date holds", { modified_left: LAST_DATE_FT }, { modified_left: LAST_DATE_FT }],
    ["a mode it does not know", { mode: "fuzzy" }, {}],
    ["a kind of the wrong type", { kind: "2" }, {}],
    ["plugins that are no list", { content_plugin: "pinyin" }, {}],
    ["a negative size", { size_left: -1, size_right: 0 }, { size_right: 0 }],
    [
      "wildcard flags of the wrong type",
      { wildcard_param: { match_prefix: "yes", match_suffix: true } },
      {
        wildcard_param: {
          match_prefix: false,
          match_suffix: true,
          match_whole_word: false,
          match_diacritics: false,
          ignore_punctuation: false,
          ignore_whitespace: false,
        },
      },
    ],
    ["another window and fields it does not know", { start: 40, end: 90, score: 1, constructor: 2 }, {}],
  ])("reads a condition with %s", (_label, change, expected) => {
    const base = { search_content: "a b", sort_by: "size", sort_asc: true, start: 0, end: 1 };
    const read = readCondition(JSON.parse(JSON.stringify({ ...base, ...change })));
    expect(read).toEqual({ ...base, ...expected });
    expect(readCondition(read)).toEqual(read);
  });

  it.each([
    ["a list", []],
    ["a text", "x"],
    ["null", null],
  ])("holds no condition for %s", (_label, value) => {
    expect(readCondition(value)).toBeNull();
  });

  it("fills the dialog from a condition with ext as text and a far date without failing", () => {
    const read = readCondition({ search_content: "x", kind: 2, ext: "pdf", modified_left: 1e20 })!;
    const target = freshSearchForm();
    expect(() => conditionToSearchForm(read, target)).not.toThrow();
    expect(target).toMatchObject({ kind: 2, modified_left: null, extCategory: "" });
  });
});

describe("history and presets", () => {
  it("a preset restores its condition as a copy and every kept field", () => {
    const source = form({ mode: "fuzzy", score_top_k: 7, sort_by: "file", file_search_condition: condition });
    const params = contentPresetParams(source);
    const target = freshContentSearchForm();
    applyContentPreset(target, params);
    expect(target).toEqual({ ...source, load_icons: true });
    expect(target.file_search_condition).not.toBe(condition);
  });

  it("a preset without a condition drops the held one; a history entry keeps it", () => {
    const target = form({ file_search_condition: condition });
    applyContentHistory(target, "x", { linear: true, mode: "wildcard" });
    expect(target).toMatchObject({ search_content: "x", linear: true, mode: "wildcard" });
    expect(target.file_search_condition).toBe(condition);
    applyContentPreset(target, { ...contentPresetParams(freshContentSearchForm()), search_content: "" });
    expect(target.file_search_condition).toBeNull();
    expect(target.search_content).toBe("x");
  });
});

describe("file-search condition", () => {
  it("a header sort creates the default condition, or re-sorts the held one", () => {
    expect(sortedCondition(null, "size", true)).toEqual({
      search_content: "*",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "name",
      sort_by: "size",
      sort_asc: true,
      content_plugin: [""],
      kind: 0,
      start: 0,
      end: 1,
    });
    const held: SearchRequest = { ...condition, path: "/x", path_mode: "regex" };
    expect(sortedCondition(held, "name", false)).toEqual({ ...held, sort_by: "name", sort_asc: false });
  });

  const base = sortedCondition(null, "modified", false);
  it.each<[string, SearchRequest]>([
    ["the default condition", base],
    ["a query kept as typed", { ...base, search_content: "a b", mode: "regex", case_sensitive: true }],
    ["path and path mode", { ...base, search_by: "full_path", path: "/data (1)", path_mode: "regex" }],
    [
      "wildcard options",
      {
        ...base,
        wildcard_param: {
          match_prefix: true,
          match_suffix: false,
          match_whole_word: true,
          match_diacritics: false,
          ignore_punctuation: false,
          ignore_whitespace: true,
        },
      },
    ],
    ["an extension category", { ...base, kind: 2, ext: ["aac", "flac", "m4a", "mp3", "ogg", "wav", "wma"] }],
    ["custom extensions", { ...base, kind: 2, ext: ["md", "txt"] }],
    ["files without extensions", { ...base, kind: 2, ext: [] }],
    ["folders only, pinyin", { ...base, kind: 1, content_plugin: ["", "pinyin"] }],
    [
      "date and size bounds, zero included",
      {
        ...base,
        modified_left: 132000000000000000,
        modified_right: 133000000000000000,
        size_left: 0,
        size_right: 3145728,
      },
    ],
  ])("%s survives the dialog round trip", (_, held) => {
    // The embedded form starts from someone else's state: every field must come from the condition.
    const dialogForm = {
      ...freshSearchForm(),
      extCategory: "video",
      customExts: "zip",
      wildcard_options: ["match_suffix"],
      modified_left: new Date(0),
      size_right: 9,
    };
    conditionToSearchForm(held, dialogForm);
    expect(searchFormToCondition(dialogForm)).toEqual(held);
  });
});
