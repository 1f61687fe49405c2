import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { presetExportText, presetFileName, presetsFileName } from "./presetFiles";
import { generateUniqueName } from "./presetList";
import { formatPresetTime } from "./presetTime";
import { createPresetStore, PRESETS_STORAGE_KEY, useSearchPresets } from "./presetStore";
import {
  readStoredPreset,
  type PresetConflictChoice,
  type PresetPageType,
  type SearchPreset,
} from "./presetTypes";

const NOW = new Date("2024-01-01T08:30:00.000Z").getTime();

function freshStore(stored?: string) {
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem(PRESETS_STORAGE_KEY, stored);
  return createPresetStore(() => localStorage);
}

function preset(
  name: string,
  pageType: PresetPageType = "search",
  extra: Partial<SearchPreset> = {},
): SearchPreset {
  return {
    id: `id-${name}-${pageType}`,
    name,
    pageType,
    createdAt: 1,
    updatedAt: 2,
    params: { q: name },
    ...extra,
  };
}

const fileOf = (presets: unknown[]) => JSON.stringify({ version: 1, exportedAt: "x", presets });
const names = (list: readonly SearchPreset[]) => list.map((p) => p.name);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("names", () => {
  it.each([
    [["Daily", "Daily (1)"], "Daily", "Daily (2)"],
    [["Daily (1)"], "Daily", "Daily"],
    [["Daily", "Daily (2)"], "Daily", "Daily (1)"],
    [["daily"], "Daily", "Daily"],
  ])("with %j taken, %s becomes %s", (taken, name, expected) => {
    const list = taken.map((n) => preset(n));
    expect(generateUniqueName(list, "search", name)).toBe(expected);
  });

  it("compares names within the page type only, leaving out the preset itself", () => {
    const store = freshStore(JSON.stringify([preset("Daily", "contentSearch"), preset("Weekly")]));
    const search = useSearchPresets("search", store);
    expect(search.isNameExists("Daily")).toBe(false);
    expect(search.isNameExists("Weekly")).toBe(true);
    expect(search.isNameExists("Weekly", "id-Weekly-search")).toBe(false);
  });

  it.each([
    ["search", "presets-file-search.json"],
    ["contentSearch", "presets-content-search.json"],
    ["quickLauncher", "presets-quick-launcher.json"],
  ] as const)("exports all %s presets as %s", (pageType, fileName) => {
    expect(presetsFileName(pageType)).toBe(fileName);
  });

  it.each([
    ["Daily", "preset-Daily.json"],
    ["Q1/Q2 report", "preset-Q1_Q2 report.json"],
    ['a<b>:"c"\\d|e?f*', "preset-a_b___c__d_e_f_.json"],
    ["日报 tab\tend", "preset-日报 tab_end.json"],
  ])("names the file of preset %s %s", (name, fileName) => {
    expect(presetFileName(name)).toBe(fileName);
  });
});

describe("saving", () => {
  it("adds in front, replaces in place by id, and keeps 100 in all", () => {
    const older = Array.from({ length: 100 }, (_, i) => preset(`p${i}`, i % 2 ? "contentSearch" : "search"));
    const store = freshStore(JSON.stringify(older));
    const search = useSearchPresets("search", store);
    const created = search.savePreset("New", { a: 1 });
    expect(store.list.value).toHaveLength(100);
    expect(store.list.value[0]).toEqual({
      id: created!.id,
      name: "New",
      pageType: "search",
      createdAt: NOW,
      updatedAt: NOW,
      params: { a: 1 },
    });
    expect(names(store.list.value)).not.toContain("p99");

    vi.setSystemTime(NOW + 5000);
    search.savePreset("Renamed p4", { b: 2 }, "id-p4-search");
    const replaced = store.list.value[5];
    expect(replaced).toMatchObject({
      name: "Renamed p4",
      params: { b: 2 },
      createdAt: 1,
      updatedAt: NOW + 5000,
    });
    expect(JSON.parse(localStorage.getItem(PRESETS_STORAGE_KEY)!)[5].name).toBe("Renamed p4");
  });

  it("renames and deletes, ignoring unknown ids", () => {
    const store = freshStore(JSON.stringify([preset("A"), preset("B")]));
    const search = useSearchPresets("search", store);
    search.renamePreset("id-B-search", "C");
    search.renamePreset("missing", "D");
    search.deletePreset("id-A-search");
    search.deletePreset("missing");
    expect(store.list.value.map((p) => [p.name, p.updatedAt])).toEqual([["C", NOW]]);
  });

  it.each([
    ["an object", '{"presets":[]}'],
    ["a number", "7"],
  ])("reads stored %s as no presets", (_name, text) => {
    expect(useSearchPresets("search", freshStore(text)).presets.value).toEqual([]);
  });

  it.each([
    ["a createdAt of the wrong type", { createdAt: "x" }, { createdAt: NOW, updatedAt: 2 }],
    ["no createdAt", { createdAt: undefined }, { createdAt: NOW }],
    ["a createdAt past the last date", { createdAt: 1e20 }, { createdAt: NOW }],
    ["no updatedAt", { updatedAt: undefined }, { updatedAt: 1 }],
    ["an updatedAt of the wrong type", { updatedAt: null }, { updatedAt: 1 }],
    ["a field it does not know", { extra: true }, {}],
  ])("reads a stored preset with %s", (_label, change, expected) => {
    const stored = { ...preset("P"), ...change };
    expect(readStoredPreset(stored, NOW)).toEqual({ ...preset("P"), ...expected });
  });

  it.each([
    ["not an object", 7],
    ["no params", { ...preset("P"), params: null }],
    ["params that are a list", { ...preset("P"), params: [] }],
    ["an unknown page type", { ...preset("P"), pageType: "other" }],
    ["an id that is no text", { ...preset("P"), id: 3 }],
    ["no name", { ...preset("P"), name: "" }],
    ["a name that is no text", { ...preset("P"), name: 5 }],
  ])("leaves out a stored preset with %s", (_label, value) => {
    expect(readStoredPreset(value, NOW)).toBeNull();
  });

  it("keeps __proto__ and constructor keys as plain data, and what it writes reads back the same", () => {
    const text = `[{"id":"a","name":"P","pageType":"search","createdAt":1,"updatedAt":2,"constructor":3,
      "params":{"__proto__":{"polluted":1},"constructor":"x"}}]`;
    const store = freshStore(text);
    const search = useSearchPresets("search", store);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(search.presets.value[0].params).toEqual(
      JSON.parse('{"__proto__":{"polluted":1},"constructor":"x"}'),
    );
    search.renamePreset("a", "Q");
    const written: unknown[] = JSON.parse(localStorage.getItem(PRESETS_STORAGE_KEY)!);
    expect(written.map((value) => readStoredPreset(value))).toEqual(written);
  });

  it("stays unloaded after a corrupt value, so a later load reads again", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const store = freshStore("[{broken");
    useSearchPresets("search", store);
    expect(log).toHaveBeenCalledWith("Failed to load search presets:", expect.any(SyntaxError));
    localStorage.setItem(PRESETS_STORAGE_KEY, JSON.stringify([preset("Later")]));
    expect(names(useSearchPresets("search", store).presets.value)).toEqual(["Later"]);
    localStorage.setItem(PRESETS_STORAGE_KEY, "[]");
    expect(names(useSearchPresets("search", store).presets.value)).toEqual(["Later"]);
  });
});

describe("export and import", () => {
  it("round-trips a page type's presets through the export file", async () => {
    const source = useSearchPresets(
      "search",
      freshStore(
        JSON.stringify([
          preset("A"),
          preset("X", "quickLauncher"),
          preset("B", "search", { params: { n: [1] } }),
        ]),
      ),
    );
    const text = source.exportPresets();
    const file = JSON.parse(text);
    expect(file.version).toBe(1);
    expect(file.exportedAt).toBe("2024-01-01T08:30:00.000Z");
    expect(text).toContain('\n  "presets": [');
    expect(names(file.presets)).toEqual(["A", "B"]);

    const target = useSearchPresets("search", freshStore());
    const result = await target.importPresets(text);
    expect(result).toEqual({ success: true, imported: 2, skipped: 0, errors: [] });
    expect(target.presets.value.map((p) => [p.name, p.params, p.createdAt, p.updatedAt])).toEqual([
      ["B", { n: [1] }, NOW, NOW],
      ["A", { q: "A" }, NOW, NOW],
    ]);
    expect(target.presets.value[0].id).not.toBe("id-B-search");
  });

  it("exports only the listed presets when ids are given", () => {
    const search = useSearchPresets("search", freshStore(JSON.stringify([preset("A"), preset("B")])));
    expect(names(JSON.parse(search.exportPresets(["id-B-search"])).presets)).toEqual(["B"]);
    expect(JSON.parse(presetExportText([])).presets).toEqual([]);
  });

  it.each([
    ["skip", ["Daily"], { q: "old" }, 0, 1],
    ["overwrite", ["Daily"], { q: "new" }, 1, 0],
    ["rename", ["Daily (1)", "Daily"], { q: "old" }, 1, 0],
  ] as const)("resolves a clash by %s", async (choice, expectedNames, dailyParams, imported, skipped) => {
    const existing = preset("Daily", "search", { params: { q: "old" }, createdAt: 10 });
    const store = freshStore(JSON.stringify([existing]));
    const search = useSearchPresets("search", store);
    const asked: string[] = [];
    const result = await search.importPresets(
      fileOf([{ ...preset("Daily"), id: "file-id", params: { q: "new" }, createdAt: 77 }]),
      (p) => {
        asked.push(p.name);
        return choice as PresetConflictChoice;
      },
    );
    expect(asked).toEqual(["Daily"]);
    expect(result).toMatchObject({ success: true, imported, skipped });
    expect(names(search.presets.value)).toEqual(expectedNames);
    const daily = search.presets.value.find((p) => p.name === "Daily")!;
    expect(daily.params).toEqual(dailyParams);
    expect(daily.id).toBe(existing.id);
    if (choice === "overwrite") expect(daily).toMatchObject({ createdAt: 77, updatedAt: NOW });
  });

  it.each([
    ["without createdAt", undefined],
    ["with a text createdAt", "yesterday"],
  ])(
    "overwrites from a preset %s with the time of the import, kept on the next load",
    async (_l, createdAt) => {
      const store = freshStore(JSON.stringify([preset("Daily", "search", { params: { q: "old" } })]));
      const search = useSearchPresets("search", store);
      const file = { name: "Daily", pageType: "search", params: { q: "new" }, createdAt };
      expect(await search.importPresets(fileOf([file]), () => "overwrite")).toMatchObject({ imported: 1 });
      store.loadPresets();
      expect(search.presets.value).toEqual([
        { ...preset("Daily"), params: { q: "new" }, createdAt: NOW, updatedAt: NOW },
      ]);
    },
  );

  it("asks once per clash in a file of thousands and lists the renamed copies first", async () => {
    const count = 5000;
    const many = Array.from({ length: count }, (_, i) => preset(`p${i % 2500}`));
    const search = useSearchPresets("search", freshStore());
    let asked = 0;
    const result = await search.importPresets(fileOf(many), () => {
      asked++;
      return "rename";
    });
    expect([result.imported, asked]).toEqual([count, count / 2]);
    expect(names(search.presets.value).slice(0, 2)).toEqual(["p2499 (1)", "p2498 (1)"]);
  });

  it("skips every clash without a resolver and asks once for a name repeated in the file", async () => {
    const search = useSearchPresets("search", freshStore(JSON.stringify([preset("Old")])));
    expect(await search.importPresets(fileOf([preset("Old")]))).toMatchObject({ imported: 0, skipped: 1 });

    const asked: string[] = [];
    const result = await search.importPresets(fileOf([preset("Twice"), preset("Twice")]), (p) => {
      asked.push(p.name);
      return "rename";
    });
    expect(asked).toEqual(["Twice"]);
    expect(result).toMatchObject({ imported: 2, skipped: 0 });
    expect(names(search.presets.value)).toEqual(["Twice (1)", "Twice", "Old"]);
  });

  it("passes over presets of other page types without counting them", async () => {
    const search = useSearchPresets("search", freshStore());
    const result = await search.importPresets(
      fileOf([preset("A", "contentSearch"), preset("B", "contentSearch")]),
    );
    expect(result).toEqual({ success: true, imported: 0, skipped: 0, errors: [] });
    expect(search.presets.value).toEqual([]);
  });

  it("skips and reports presets without a text name or object params", async () => {
    const search = useSearchPresets("search", freshStore());
    const result = await search.importPresets(
      fileOf([
        { ...preset("A"), name: 5 },
        { ...preset("B"), params: "q=1" },
        { ...preset("C"), params: null },
        { ...preset("D"), name: "  " },
        "not a preset",
        preset("Good"),
      ]),
    );
    expect(result.success).toBe(true);
    expect(result.imported).toBe(1);
    expect(result.skipped).toBe(5);
    expect(result.errors).toHaveLength(5);
    expect(names(search.presets.value)).toEqual(["Good"]);
  });

  it.each([
    ["text that is not JSON", "{nope", /^Parse error: /],
    ["a file without presets", JSON.stringify({ version: 1 }), /^Invalid format: missing presets array$/],
    [
      "presets that are not a list",
      JSON.stringify({ presets: {} }),
      /^Invalid format: missing presets array$/,
    ],
    ["a top-level list", "[]", /^Invalid format: missing presets array$/],
  ])("fails on %s and changes nothing", async (_name, text, error) => {
    const store = freshStore(JSON.stringify([preset("Keep")]));
    const before = localStorage.getItem(PRESETS_STORAGE_KEY);
    const result = await useSearchPresets("search", store).importPresets(text);
    expect(result.success).toBe(false);
    expect(result.errors[0]).toMatch(error);
    expect(localStorage.getItem(PRESETS_STORAGE_KEY)).toBe(before);
  });

  it("keeps the list as it was and says so when local storage refuses the change", async () => {
    const store = freshStore(JSON.stringify([preset("Keep")]));
    const search = useSearchPresets("search", store);
    const before = localStorage.getItem(PRESETS_STORAGE_KEY);
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(search.savePreset("New", {})).toBeNull();
    expect(search.renamePreset("id-Keep-search", "Other")).toBe(false);
    expect(search.deletePreset("id-Keep-search")).toBe(false);
    expect(await search.importPresets(fileOf([preset("Big")]))).toMatchObject({
      success: false,
      notSaved: true,
    });
    expect(names(search.presets.value)).toEqual(["Keep"]);
    expect(localStorage.getItem(PRESETS_STORAGE_KEY)).toBe(before);
  });

  it("cuts the merged list to 100 presets", async () => {
    const store = freshStore(
      JSON.stringify(Array.from({ length: 99 }, (_, i) => preset(`old${i}`, "quickLauncher"))),
    );
    const search = useSearchPresets("search", store);
    await search.importPresets(fileOf([preset("n1"), preset("n2"), preset("n3")]));
    expect(store.list.value).toHaveLength(100);
    expect(names(store.list.value).slice(0, 3)).toEqual(["n3", "n2", "n1"]);
    expect(names(store.list.value)).not.toContain("old97");
  });
});

describe("formatPresetTime", () => {
  it.each([
    ["zh", new Date(2024, 2, 5, 9, 7), "2024-03-05 09:07"],
    ["en", new Date(2024, 2, 5, 9, 7), "03/05/2024 09:07"],
    ["fr", new Date(2023, 11, 31, 23, 59), "12/31/2023 23:59"],
  ])("in %s", (language, date, text) => {
    expect(formatPresetTime(date.getTime(), language)).toBe(text);
  });
});
