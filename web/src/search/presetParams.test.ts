import { describe, expect, it } from "vitest";
import { applyHistoryParams, applyPresetParams, currentPresetParams } from "./presetParams";
import { freshSearchForm, type SearchForm } from "./searchForm";
import { formToSearchRequest } from "./searchRequest";

function form(changes: Partial<SearchForm> = {}): SearchForm {
  return { ...freshSearchForm(), ...changes };
}

describe("presets", () => {
  it("save the form without the icon switch and restore it whole", () => {
    const original = form({
      search_content: "report",
      mode: "regex",
      kind: 2,
      extCategory: "custom",
      customExts: "a,b",
      case_sensitive: true,
      search_by: "full_path",
      sort_by: "size",
      sort_asc: true,
      content_plugin: ["pinyin"],
      modified_left: new Date("2024-03-05T09:07:03.000Z"),
      size_right: 2.5,
      path: "D:\\docs\\",
      path_mode: "regex",
      wildcard_options: ["match_prefix"],
      load_icons: false,
    });
    const params = currentPresetParams(original);
    expect(params).not.toHaveProperty("load_icons");
    expect(params.modified_left).toBe("2024-03-05T09:07:03.000Z");
    expect(params.modified_right).toBeNull();

    const restored = form();
    applyPresetParams(restored, JSON.parse(JSON.stringify(params)));
    expect(restored).toEqual({ ...original, load_icons: true });
  });

  it("copy lists, so editing the form later does not change the preset", () => {
    const source = form({ content_plugin: [""], wildcard_options: ["match_suffix"] });
    const params = currentPresetParams(source);
    source.content_plugin.push("pinyin");
    source.wildcard_options.push("match_prefix");
    expect(params).toMatchObject({ content_plugin: [""], wildcard_options: ["match_suffix"] });
  });

  it.each<[string, Record<string, unknown>, Partial<SearchForm>]>([
    ["keeps the typed text when the preset has none", { search_content: "" }, { search_content: "typed" }],
    ["empties the path when none is stored", {}, { path: "" }],
    ["falls back to the base plugin", {}, { content_plugin: [""] }],
    ["falls back to no wildcard options", {}, { wildcard_options: [] }],
    ["clears dates that are not stored", {}, { modified_left: null, modified_right: null }],
    [
      "leaves a field the preset lacks without a value",
      { kind: 1 },
      { kind: 1, mode: undefined, sort_asc: undefined },
    ],
  ])("applying %s", (_label, params, expected) => {
    const target = form({ search_content: "typed", path: "/x", modified_left: new Date() });
    applyPresetParams(target, params);
    expect(target).toMatchObject(expected);
  });
});

describe("history entries", () => {
  it("set the text and copy only parameters that name form fields", () => {
    const target = form({ extCategory: "image", size_left: 3 });
    const plugins = ["", "pinyin"];
    applyHistoryParams(target, "notes", { mode: "regex", kind: 2, content_plugin: plugins, route: "/x" });
    expect(target).toMatchObject({
      search_content: "notes",
      mode: "regex",
      kind: 2,
      content_plugin: plugins,
    });
    expect(target.content_plugin).not.toBe(plugins);
    expect(target).not.toHaveProperty("route");
    expect(target).toMatchObject({ extCategory: "image", size_left: 3 });
  });
});

describe("saved values of the wrong type", () => {
  const wrong = {
    mode: 3,
    kind: "2",
    extCategory: ["image"],
    customExts: 5,
    case_sensitive: "yes",
    search_by: null,
    sort_by: "score",
    sort_asc: 1,
    content_plugin: 7,
    size_left: "1",
    size_right: -2,
    path: { folder: "D:" },
    path_mode: true,
    wildcard_options: "match_prefix",
  };

  it("leave a preset's fields without a value, so the request leaves them out and still builds", () => {
    const target = form({ search_content: "kept" });
    applyPresetParams(target, { ...wrong, search_content: 9 });
    expect(target).toMatchObject({
      search_content: "kept",
      content_plugin: [""],
      path: "",
      wildcard_options: [],
    });
    for (const key of [
      "mode",
      "kind",
      "extCategory",
      "customExts",
      "case_sensitive",
      "size_left",
      "size_right",
    ]) {
      expect(target[key as keyof SearchForm], key).toBeUndefined();
    }
    const request = formToSearchRequest({ ...target, kind: 2, extCategory: "custom" }, 0, 9);
    expect(request.ext).toEqual([]);
  });

  it("are not copied from a history entry, whose fields keep the form's values", () => {
    const target = form({ mode: "regex", kind: 1, content_plugin: ["pinyin"] });
    applyHistoryParams(target, "x", {
      ...wrong,
      ...JSON.parse('{"constructor":"x","__proto__":{"polluted":1}}'),
    });
    expect(target).toMatchObject({
      ...form({ mode: "regex", kind: 1, content_plugin: ["pinyin"] }),
      search_content: "x",
    });
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });
});

describe("date texts that name no date", () => {
  const shown = new Date(2024, 0, 1);
  it.each([
    [
      "a preset",
      (f: SearchForm) => applyPresetParams(f, { modified_left: "yesterday", modified_right: "" }),
      null,
    ],
    ["a history entry", (f: SearchForm) => applyHistoryParams(f, "x", { modified_left: "yesterday" }), shown],
  ])("read as none from %s, and the request still builds", (_label, apply, expected) => {
    const target = form({ modified_left: shown });
    apply(target);
    expect(target.modified_left).toEqual(expected);
    expect(() => formToSearchRequest(target, 0, 9, { advancedExpression: false })).not.toThrow();
  });

  it("keeps a date text that is one", () => {
    const target = form();
    applyPresetParams(target, { modified_left: "2024-03-05T09:07:00.000Z" });
    expect(target.modified_left?.toISOString()).toBe("2024-03-05T09:07:00.000Z");
  });
});
