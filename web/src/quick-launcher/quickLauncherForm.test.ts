import { describe, expect, it } from "vitest";
import { clampLayoutValue, PAGE_SIZE_BOUNDS } from "@/search/layoutPrefs";
import {
  loadQuickLauncherForm,
  readQuickLauncherLayout,
  removeQuickLauncherFormPrefs,
} from "./quickLauncherForm";

const storage = (entries: Record<string, string>) => {
  const map = new Map(Object.entries(entries));
  return {
    getItem: (key: string) => map.get(key) ?? null,
    removeItem: (key: string) => void map.delete(key),
    keys: () => [...map.keys()].sort(),
  };
};

describe("page size intake", () => {
  it.each([
    ["0", 10],
    ["abc", 10],
    ["", 10],
    ["5000", 1000],
    ["-5", 1],
    ["20", 20],
    ["37.9", 37],
  ])("typed %j gives %i, and reads back the same from storage", (typed, expected) => {
    expect(clampLayoutValue(typed, PAGE_SIZE_BOUNDS)).toBe(expected);
    expect(readQuickLauncherLayout(storage({ quickLauncherPageSizePref: typed })).pageSize).toBe(expected);
  });
});

describe("the form from storage", () => {
  it.each([
    [null, [""]],
    ['["pinyin",""]', ["pinyin", ""]],
    ["[]", []],
    ["not json", [""]],
    ['{"a":1}', [""]],
    ["[1,2]", [""]],
    ['"pinyin"', [""]],
  ])("stored plugins %j read as %j", (stored, expected) => {
    const read = loadQuickLauncherForm(
      storage(stored === null ? {} : { quickLauncherContentPlugins: stored }),
    );
    expect(read.content_plugin).toEqual(expected);
  });

  it.each([
    [{}, { kind: 0, load_icons: true }],
    [
      { quickLauncherKindPref: "2", quickLauncherLoadIcons: "false" },
      { kind: 2, load_icons: false },
    ],
    [
      { quickLauncherKindPref: "7", quickLauncherLoadIcons: "no" },
      { kind: 0, load_icons: true },
    ],
  ])("kind and icons from %j", (stored, expected) => {
    expect(loadQuickLauncherForm(storage(stored))).toMatchObject({ search_content: "", ...expected });
  });

  it("Reset's removal takes the four form keys and leaves the layout and the history", () => {
    const stored = storage({
      quickLauncherContentPlugins: "[]",
      quickLauncherPageSizePref: "50",
      quickLauncherKindPref: "1",
      quickLauncherLoadIcons: "false",
      quickLauncherFontSizePref: "18",
      quickLauncherRowHeightPref: "24",
      quickLauncherPageSelection: "true",
      search_history_launcher: "[]",
    });
    removeQuickLauncherFormPrefs(stored);
    expect(stored.keys()).toEqual([
      "quickLauncherFontSizePref",
      "quickLauncherPageSelection",
      "quickLauncherRowHeightPref",
      "search_history_launcher",
    ]);
  });
});
