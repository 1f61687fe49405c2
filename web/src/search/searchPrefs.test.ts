import { afterEach, describe, expect, it, vi } from "vitest";
import { FORM_PREF_KEYS, freshSearchForm } from "./searchForm";
import { createFormPrefWriter, loadSearchForm, readSearchViewPrefs, removeFormPrefs } from "./searchPrefs";

const notSaved = vi.hoisted(() => vi.fn());
vi.mock("@/shared/stored/storageWrite", async (original) => ({
  ...(await original<typeof import("@/shared/stored/storageWrite")>()),
  reportNotSaved: notSaved,
}));

afterEach(() => {
  notSaved.mockClear();
  vi.restoreAllMocks();
});

function memoryStorage(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return {
    values,
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

describe("saved form preferences", () => {
  it("round-trips every saved field through the form's start values", () => {
    const storage = memoryStorage();
    const save = createFormPrefWriter(storage);
    save.mode("regex");
    save.caseSensitive(true);
    save.searchBy("full_path");
    save.sortBy("ext");
    save.sortAsc(true);
    save.contentPlugins(["", "pinyin"]);
    save.kind(1);
    save.extCategory("custom");
    save.customExts("a, b");
    save.modifiedFrom(new Date("2024-05-01T10:00:00.000Z"));
    save.sizeFrom(0);
    save.sizeTo(2.5);
    save.loadIcons(false);
    save.pathMode("regex");
    save.wildcardOptions(["match_suffix"]);
    const form = loadSearchForm(storage);
    expect(form).toMatchObject({
      mode: "regex",
      case_sensitive: true,
      search_by: "full_path",
      sort_by: "ext",
      sort_asc: true,
      content_plugin: ["", "pinyin"],
      kind: 1,
      extCategory: "custom",
      customExts: "a, b",
      size_left: 0,
      size_right: 2.5,
      load_icons: false,
      path_mode: "regex",
      wildcard_options: ["match_suffix"],
    });
    expect(form.modified_left?.toISOString()).toBe("2024-05-01T10:00:00.000Z");
  });

  it.each([
    ["a cleared date", (s: ReturnType<typeof createFormPrefWriter>) => s.modifiedTo(null), "modifiedToPref"],
    ["a cleared size", (s: ReturnType<typeof createFormPrefWriter>) => s.sizeTo(null), "sizeToPref"],
    ["another category", (s: ReturnType<typeof createFormPrefWriter>) => s.forgetCustomExts(), "customExts"],
  ])("removes the key for %s", (_label, act, key) => {
    const storage = memoryStorage({ [key]: "x" });
    act(createFormPrefWriter(storage));
    expect(storage.values.has(key)).toBe(false);
  });

  it("Reset removes the 18 form keys and keeps layout, history and presets", () => {
    const kept = {
      pageSizePref: "50",
      search_history_file: "[]",
      search_presets: "[]",
      keyboard_shortcuts: "{}",
    };
    const formKeys = Object.fromEntries(Object.values(FORM_PREF_KEYS).map((k) => [k, "1"]));
    const storage = memoryStorage({ ...formKeys, ...kept });
    removeFormPrefs(storage);
    expect(Object.values(FORM_PREF_KEYS)).toHaveLength(18);
    expect(Object.fromEntries(storage.values)).toEqual(kept);
  });
});

function storage(values: Record<string, string>): Pick<Storage, "getItem"> {
  return { getItem: (key) => values[key] ?? null };
}

describe("loadSearchForm", () => {
  it("starts a fresh profile with the defaults", () => {
    expect(loadSearchForm(storage({}))).toEqual({
      search_content: "",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "name",
      sort_by: "modified",
      sort_asc: false,
      content_plugin: [""],
      kind: 0,
      extCategory: "",
      customExts: "",
      modified_left: null,
      modified_right: null,
      size_left: null,
      size_right: null,
      load_icons: true,
      path: "",
      path_mode: "wildcard",
      wildcard_options: [],
    });
    expect(freshSearchForm()).toEqual(loadSearchForm(storage({})));
  });

  it("reads every saved preference", () => {
    const form = loadSearchForm(
      storage({
        modePref: "regex",
        caseSensitivePref: "true",
        searchByPref: "full_path",
        sortByPref: "size",
        sortAscPref: "true",
        contentPlugins: '["pinyin"]',
        kindPref: "2",
        extCategory: "custom",
        customExts: "jpg,png",
        modifiedFromPref: "2024-01-01T00:00:00.000Z",
        sizeToPref: "0.5",
        loadIcons: "false",
        pathModePref: "regex",
        wildcardOptions: '["match_prefix"]',
      }),
    );
    expect(form).toMatchObject({
      mode: "regex",
      case_sensitive: true,
      search_by: "full_path",
      sort_by: "size",
      sort_asc: true,
      content_plugin: ["pinyin"],
      kind: 2,
      extCategory: "custom",
      customExts: "jpg,png",
      modified_right: null,
      size_left: null,
      size_right: 0.5,
      load_icons: false,
      path_mode: "regex",
      wildcard_options: ["match_prefix"],
    });
    expect(form.modified_left?.toISOString()).toBe("2024-01-01T00:00:00.000Z");
  });

  it.each([
    ["caseSensitivePref", "yes", "case_sensitive", false],
    ["sortAscPref", "1", "sort_asc", false],
    ["loadIcons", "no", "load_icons", true],
    ["kindPref", "abc", "kind", 0],
    ["contentPlugins", "not json", "content_plugin", [""]],
    ["contentPlugins", '{"a":1}', "content_plugin", [""]],
    ["wildcardOptions", "[", "wildcard_options", []],
    ["modifiedToPref", "not a date", "modified_right", null],
    ["sizeFromPref", "", "size_left", null],
    ["sizeFromPref", "many", "size_left", null],
    ["sizeFromPref", "0", "size_left", 0],
    ["sizeFromPref", "-1", "size_left", null],
    ["modePref", "fuzzy", "mode", "wildcard"],
    ["pathModePref", "42", "path_mode", "wildcard"],
    ["searchByPref", "path", "search_by", "name"],
    ["sortByPref", "score", "sort_by", "modified"],
    ["kindPref", "5", "kind", 0],
    ["kindPref", "1.5", "kind", 0],
    ["extCategory", "music", "extCategory", ""],
    ["contentPlugins", "[1]", "content_plugin", [""]],
    ["contentPlugins", '["pinyin","klingon"]', "content_plugin", [""]],
    ["wildcardOptions", '"match_prefix"', "wildcard_options", []],
    ["wildcardOptions", '["__proto__"]', "wildcard_options", []],
    ["modifiedFromPref", "+275761-01-01T00:00:00.000Z", "modified_left", null],
  ])("reads %s = %j as %s %j", (key, value, field, expected) => {
    expect(loadSearchForm(storage({ [key]: value }))).toHaveProperty(field, expected);
  });
});

describe("readSearchViewPrefs", () => {
  it.each([
    ["nothing stored", {}, { pageSize: 10, fontSize: 14, rowHeight: 40 }],
    [
      "values in range",
      { pageSizePref: "50", fontSizePref: "20", rowHeightPref: "64" },
      { pageSize: 50, fontSize: 20, rowHeight: 64 },
    ],
    ["a negative page size", { pageSizePref: "-5" }, { pageSize: 1 }],
    [
      "values past their range",
      { pageSizePref: "99999999999999999999", rowHeightPref: "1e308" },
      { pageSize: 1000, rowHeight: 10 },
    ],
    [
      "a fraction and a huge font",
      { fontSizePref: "2.5", rowHeightPref: "99999999999999999999" },
      { fontSize: 8, rowHeight: 100 },
    ],
    ["words", { pageSizePref: "many", fontSizePref: "" }, { pageSize: 10, fontSize: 14 }],
  ])("reads %s within the layout ranges", (_label, stored, expected) => {
    expect(readSearchViewPrefs(storage(stored))).toMatchObject(expected);
  });

  it("reads the header sort, a sort it does not offer as the default", () => {
    expect(readSearchViewPrefs(storage({ sortByPref: "size", sortAscPref: "true" }))).toMatchObject({
      tableSortBy: "size",
      tableSortOrder: "ascending",
    });
    expect(readSearchViewPrefs(storage({ sortByPref: "__proto__" })).tableSortBy).toBe("modified");
  });
});

describe("a preference local storage refuses", () => {
  it("keeps the stored value and tells the user", () => {
    const refusing = {
      setItem: () => {
        throw new DOMException("full", "QuotaExceededError");
      },
      removeItem: () => {},
    };
    vi.spyOn(console, "error").mockImplementation(() => {});
    const save = createFormPrefWriter(refusing);
    save.pageSize(50);
    save.mode("regex");
    expect(notSaved).toHaveBeenCalledTimes(2);
  });

  it("writes back what it reads the same", () => {
    const storage = memoryStorage();
    const save = createFormPrefWriter(storage);
    save.modifiedFrom(new Date(Number.NaN));
    save.sizeTo(Number.NaN);
    expect(storage.values.size).toBe(0);
    expect(loadSearchForm(storage)).toEqual(freshSearchForm());
  });
});
