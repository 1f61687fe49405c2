import { describe, expect, it } from "vitest";
import { createFormPrefWriter, removeFormPrefs } from "./formPrefs";
import { FORM_PREF_KEYS, loadSearchForm } from "./searchForm";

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
