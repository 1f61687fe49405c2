import { describe, expect, it } from "vitest";
import { freshSearchForm, loadSearchForm } from "./searchForm";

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
  ])("reads %s = %j as %s %j", (key, value, field, expected) => {
    expect(loadSearchForm(storage({ [key]: value }))).toHaveProperty(field, expected);
  });
});
