import { describe, expect, it } from "vitest";
import en from "@/locales/en";
import zh from "@/locales/zh";
import { createCatalogue, storedLocale, toggledLocale } from "@/locales";

type Tree = { [key: string]: string | Tree };

function flatten(tree: Tree, prefix = ""): [string, string][] {
  return Object.entries(tree).flatMap(([key, value]) =>
    typeof value === "string" ? [[prefix + key, value]] : flatten(value, `${prefix}${key}.`),
  );
}

const enEntries = flatten(en);
const zhEntries = flatten(zh);
const ALLOWED_PLACEHOLDERS = [
  "count",
  "current",
  "total",
  "url",
  "action",
  "name",
  "imported",
  "skipped",
  "query",
];
const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();

describe("catalogue structure", () => {
  it("has the same keys in the same order in both languages", () => {
    expect(zhEntries.map(([key]) => key)).toEqual(enEntries.map(([key]) => key));
  });

  it("holds every namespace with its number of keys", () => {
    const counts: Record<string, number> = {};
    for (const [key] of enEntries) counts[key.split(".")[0]] = (counts[key.split(".")[0]] ?? 0) + 1;
    expect(counts).toEqual({
      app: 12,
      login: 45,
      search: 141,
      progress: 7,
      contentSearch: 68,
      settings: 80,
      shortcut: 27,
      preset: 34,
      common: 5,
    });
  });

  it("uses the same named placeholders in both languages, from the known set only", () => {
    const zhByKey = new Map(zhEntries);
    for (const [key, text] of enEntries) {
      expect(placeholders(zhByKey.get(key)!), key).toEqual(placeholders(text));
      for (const name of placeholders(text)) expect(ALLOWED_PLACEHOLDERS, key).toContain(name);
    }
  });

  it("has a non-empty text for every key, and the Chinese tree is really Chinese", () => {
    for (const [key, text] of [...enEntries, ...zhEntries]) expect(text.trim(), key).not.toBe("");
    const untranslated = zhEntries.filter(([, text]) => !/[\u4e00-\u9fff]/.test(text));
    expect(untranslated).toEqual([]);
  });
});

describe("translation", () => {
  const values = Object.fromEntries(ALLOWED_PLACEHOLDERS.map((name) => [name, `<${name}>`]));

  it.each(["en", "zh"])("renders every %s text literally apart from its placeholders", (locale) => {
    const { global } = createCatalogue(locale);
    const entries = locale === "en" ? enEntries : zhEntries;
    for (const [key, text] of entries) {
      const expected = text.replace(/\{(\w+)\}/g, (_, name: string) => `<${name}>`);
      expect(global.t(key, values), key).toBe(expected);
    }
  });

  it.each([
    ["app.language", "Language"],
    ["app.logout", "Logout"],
    ["login.scanningProgress", "Scanning ports <current> of <total>"],
    ["login.portFound", "Found service at: <url>"],
    ["settings.shortcutConflict", "Conflict with: <action>"],
    ["preset.importSuccess", "Imported <imported> presets, skipped <skipped>"],
    ["preset.confirmDelete", 'Are you sure you want to delete preset "<name>"?'],
    ["search.pathPlaceholder", "Enter path to search (e.g. D:\\)"],
    ["settings.driveListPlaceholder", "Enter drives (one per line, e.g. C:\nD:\nE:)"],
    ["shortcut.group.search", "Search View"],
  ])("gives %s in English as %j", (key, expected) => {
    expect(createCatalogue("en").global.t(key, values)).toBe(expected);
  });

  it("falls back to Chinese for a language the catalogue lacks, and to the key when both lack it", () => {
    const { global } = createCatalogue("fr");
    expect(global.t("app.logout")).toBe(zh.app.logout);
    expect(global.t("app.fr")).toBe("app.fr");
  });
});

describe("language choice", () => {
  it.each([
    [null, "zh"],
    ["", "zh"],
    ["en", "en"],
    ["zh", "zh"],
    ["fr", "fr"],
    ["zh-CN", "zh-CN"],
    ["x".repeat(200), "zh"],
    ["en; drop", "zh"],
  ])("starts with %j stored as %j", (stored, expected) => {
    expect(storedLocale({ getItem: () => stored })).toBe(expected);
  });

  it.each([
    ["zh", "en"],
    ["en", "zh"],
    ["fr", "zh"],
  ])("switches from %s to %s", (from, to) => {
    expect(toggledLocale(from)).toBe(to);
  });
});
