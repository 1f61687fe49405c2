import { describe, expect, it } from "vitest";
import type { QuickLauncherForm } from "./quickLauncherForm";
import {
  applyQuickLauncherHistory,
  applyQuickLauncherPreset,
  buildQuickLauncherRequest,
} from "./quickLauncherRequest";

const form = (over: Partial<QuickLauncherForm> = {}): QuickLauncherForm => ({
  search_content: "",
  content_plugin: [""],
  kind: 0,
  load_icons: true,
  ...over,
});

const FIXED = {
  mode: "wildcard",
  case_sensitive: false,
  search_by: "full_path",
  sort_by: "modified",
  sort_asc: false,
};

describe("the quick-launcher request body", () => {
  it.each([
    ["plain text", form({ search_content: "report" }), { search_content: "report" }],
    ["blanks only go out empty", form({ search_content: "   " }), { search_content: "" }],
    [
      "operators are rewritten",
      form({ search_content: " a b&c|d !e (f) " }),
      { search_content: "a<and>b<and>c<or>d<and><not>e<and><left>f<right>" },
    ],
    [
      "a folder name with a blank",
      form({ search_content: "/data/my docs" }),
      { search_content: "/data/my<and>docs" },
    ],
    ["every plugin off", form({ search_content: "x", content_plugin: [] }), { content_plugin: [] }],
    [
      "plugins in the form's order",
      form({ search_content: "x", content_plugin: ["pinyin_first_letter", ""] }),
      { content_plugin: ["pinyin_first_letter", ""] },
    ],
    ["folders and files", form({ search_content: "x", kind: 0 }), { kind: 0 }],
    ["folders", form({ search_content: "x", kind: 1 }), { kind: 1 }],
    ["files", form({ search_content: "x", kind: 2 }), { kind: 2 }],
  ])("%s", (_, input, expected) => {
    const body = buildQuickLauncherRequest(input, 20, 29);
    expect(body).toEqual({
      search_content: input.search_content.trim(),
      ...FIXED,
      content_plugin: input.content_plugin,
      kind: input.kind,
      start: 20,
      end: 29,
      ...expected,
    });
    expect(Object.keys(body).sort()).toEqual(
      [...Object.keys(FIXED), "search_content", "content_plugin", "kind", "start", "end"].sort(),
    );
  });

  it("sends a copy of the plugin list, so a later toggle cannot change a body already built", () => {
    const input = form({ search_content: "x" });
    const body = buildQuickLauncherRequest(input, 0, 9);
    input.content_plugin.push("pinyin");
    expect(body.content_plugin).toEqual([""]);
  });
});

describe("history entries and presets", () => {
  it("a history entry sets the text and the kept fields that have their shape", () => {
    const target = form({ kind: 2, content_plugin: ["pinyin"] });
    applyQuickLauncherHistory(target, "notes", { kind: 1, content_plugin: ["", "pinyin"], mode: "regex" });
    expect(target).toEqual(form({ search_content: "notes", kind: 1, content_plugin: ["", "pinyin"] }));
    applyQuickLauncherHistory(target, "more", { kind: 7, content_plugin: "pinyin" });
    expect(target).toEqual(form({ search_content: "more", kind: 1, content_plugin: ["", "pinyin"] }));
  });

  it.each([
    [
      { search_content: "a", content_plugin: ["pinyin"], kind: 2 },
      { search_content: "a", content_plugin: ["pinyin"], kind: 2 },
    ],
    [
      { search_content: "", kind: 1 },
      { search_content: "typed", content_plugin: [""], kind: 1 },
    ],
    [{ content_plugin: [] }, { search_content: "typed", content_plugin: [], kind: 2 }],
  ])("preset %j", (params, expected) => {
    const target = form({ search_content: "typed", content_plugin: ["pinyin_first_letter"], kind: 2 });
    applyQuickLauncherPreset(target, params);
    expect(target).toEqual(form(expected));
  });
});
