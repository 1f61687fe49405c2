import { afterEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_SHORTCUTS, SHORTCUT_VIEWS } from "./defaults";
import { readBinding } from "./overridesFile";
import { createShortcutRegistry, SHORTCUTS_STORAGE_KEY } from "./registry";
import { useKeyboardShortcuts } from "./useKeyboardShortcuts";
import type { ShortcutKeyEvent } from "./keys";

function makeRegistry(stored?: string, isMac = false) {
  const storage = window.localStorage;
  storage.clear();
  if (stored !== undefined) storage.setItem(SHORTCUTS_STORAGE_KEY, stored);
  return createShortcutRegistry({ storage: () => storage, isMac: () => isMac });
}

const stored = () => JSON.parse(window.localStorage.getItem(SHORTCUTS_STORAGE_KEY) ?? "null");

function key(
  code: string,
  keyName: string,
  mods: Partial<Record<"ctrl" | "alt" | "shift" | "meta", boolean>> = {},
) {
  const event: ShortcutKeyEvent = {
    code,
    key: keyName,
    ctrlKey: !!mods.ctrl,
    altKey: !!mods.alt,
    shiftKey: !!mods.shift,
    metaKey: !!mods.meta,
  };
  return event;
}

afterEach(() => vi.restoreAllMocks());

describe("default table", () => {
  it("holds 64 bindings in the views' order with their action counts", () => {
    expect(Object.keys(DEFAULT_SHORTCUTS)).toEqual([...SHORTCUT_VIEWS]);
    const counts = SHORTCUT_VIEWS.map((v) => Object.keys(DEFAULT_SHORTCUTS[v]).length);
    expect(counts).toEqual([1, 19, 15, 18, 11]);
    expect(Object.keys(DEFAULT_SHORTCUTS.launcherPanel)).toEqual([
      "openItem",
      "navigateUp",
      "navigateDown",
      "openMenu",
      "closeMenu",
      "preview",
      "locateFile",
      "copy",
      "cut",
      "prevGroup",
      "nextGroup",
    ]);
    expect(DEFAULT_SHORTCUTS.search.cycleKind).toEqual({
      key: "4",
      modifiers: ["alt"],
      description: "shortcut.cycleKind",
    });
  });
});

describe("matchShortcut", () => {
  const registry = makeRegistry();
  const search = useKeyboardShortcuts("search", registry);

  it.each([
    ["Ctrl+C", key("KeyC", "c", { ctrl: true }), "copy", true],
    ["Ctrl+C with Caps Lock", key("KeyC", "C", { ctrl: true }), "copy", true],
    ["Ctrl+Shift+C", key("KeyC", "C", { ctrl: true, shift: true }), "copy", false],
    ["C alone", key("KeyC", "c"), "copy", false],
    ["Alt+/ on another layout", key("Slash", "-", { alt: true }), "focusSearch", true],
    ["synthetic focus key", key("Slash", "/", { alt: true }), "focusSearch", true],
    ["Space with an odd key name", key("Space", "Unidentified"), "preview", true],
    ["Shift+Space", key("Space", " ", { shift: true }), "preview", false],
    ["Ctrl+ArrowLeft", key("ArrowLeft", "ArrowLeft", { ctrl: true }), "prevPage", true],
    ["ArrowLeft alone is not prevPage", key("ArrowLeft", "ArrowLeft"), "prevPage", false],
    ["Ctrl+backquote", key("Backquote", "~", { ctrl: true }), "toggleAdvanced", true],
    ["Alt+numpad 1 by name", key("Numpad1", "1", { alt: true }), "togglePlugin1", true],
    ["Alt+digit 1 shifted layout", key("Digit1", "&", { alt: true }), "togglePlugin1", true],
    ["Escape comes from global", key("Escape", "Escape"), "escape", true],
    ["Win+C is not copy", key("KeyC", "c", { meta: true }), "copy", false],
    ["unknown action", key("KeyC", "c", { ctrl: true }), "noSuchAction", false],
  ])("%s", (_name, event, action, expected) => {
    expect(search.matchShortcut(event, action)).toBe(expected);
  });

  it("on a Mac takes Command for ctrl and Control for meta", () => {
    const mac = useKeyboardShortcuts("search", makeRegistry(undefined, true));
    expect(mac.matchShortcut(key("KeyC", "c", { meta: true }), "copy")).toBe(true);
    expect(mac.matchShortcut(key("KeyC", "c", { ctrl: true }), "copy")).toBe(false);
  });

  it("follows an override at once", () => {
    const live = makeRegistry();
    const view = useKeyboardShortcuts("search", live);
    live.setShortcut("search", "copy", { key: "k", modifiers: ["alt"] });
    expect(view.matchShortcut(key("KeyK", "k", { alt: true }), "copy")).toBe(true);
    expect(view.matchShortcut(key("KeyC", "c", { ctrl: true }), "copy")).toBe(false);
    expect(view.shortcuts.value.copy).toEqual({ key: "k", modifiers: ["alt"], description: "shortcut.copy" });
  });

  it("gives an unknown view the global actions only", () => {
    const view = useKeyboardShortcuts("nowhere", makeRegistry());
    expect(Object.keys(view.shortcuts.value)).toEqual(["escape"]);
  });
});

describe("display texts", () => {
  it.each([
    ["prevPage", false, "Ctrl + ←"],
    ["preview", false, "Space"],
    ["focusSearch", false, "Alt + /"],
    ["pageDown", false, "Alt + PgDn"],
    ["escape", false, "Esc"],
    ["copy", false, "Ctrl + C"],
    ["copy", true, "Cmd + C"],
    ["focusSearch", true, "Option + /"],
    ["noSuchAction", false, ""],
  ])("%s (mac %s) reads %s", (action, isMac, text) => {
    expect(useKeyboardShortcuts("search", makeRegistry(undefined, isMac)).formatShortcut(action)).toBe(text);
  });

  it("keeps the stored modifier order and names unknown ones as written", () => {
    const registry = makeRegistry();
    expect(registry.shortcutToParts({ key: "Delete", modifiers: ["shift", "meta", "hyper"] })).toEqual([
      "Shift",
      "Win",
      "hyper",
      "Del",
    ]);
    expect(registry.shortcutToParts(null)).toEqual([]);
  });
});

describe("overrides", () => {
  it("stores only differences from the default, case counting", () => {
    const registry = makeRegistry();
    registry.setShortcut("search", "copy", { key: "C", modifiers: ["ctrl"] });
    expect(stored()).toEqual({ version: 1, shortcuts: { "search.copy": { key: "C", modifiers: ["ctrl"] } } });
    registry.setShortcut("search", "copy", { key: "c", modifiers: ["ctrl"] });
    expect(stored()).toEqual({ version: 1, shortcuts: {} });
    registry.setShortcut("search", "openMenu", { key: "o" });
    expect(registry.getShortcut("search", "openMenu")).toEqual({
      key: "o",
      modifiers: [],
      description: "shortcut.openMenu",
    });
  });

  it("marks overridden rows in the settings groups and resets them", () => {
    const registry = makeRegistry();
    registry.setShortcut("quickLauncher", "cut", { key: "x", modifiers: ["alt", "shift"] });
    const row = () =>
      registry
        .getAllShortcutGroups()
        .find((g) => g.name === "quickLauncher")!
        .shortcuts.find((s) => s.actionName === "cut")!;
    expect(row()).toEqual({
      id: "quickLauncher.cut",
      viewName: "quickLauncher",
      actionName: "cut",
      key: "x",
      modifiers: ["alt", "shift"],
      description: "shortcut.cut",
      isModified: true,
    });
    registry.resetShortcut("quickLauncher", "cut");
    expect(row().isModified).toBe(false);
    expect(row().modifiers).toEqual(["ctrl"]);
  });

  it("reads storage once, and a corrupt or foreign value leaves the defaults", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const corrupt = makeRegistry("{not json");
    expect(corrupt.getShortcut("search", "copy")?.key).toBe("c");
    expect(warn).toHaveBeenCalledWith(
      "Failed to load keyboard shortcuts from storage:",
      expect.any(SyntaxError),
    );

    const foreign = makeRegistry(JSON.stringify({ version: 2, shortcuts: { "search.copy": { key: "q" } } }));
    expect(foreign.getShortcut("search", "copy")?.key).toBe("c");

    const good = makeRegistry(
      JSON.stringify({ version: 1, shortcuts: { "search.copy": { key: "q", modifiers: [] } } }),
    );
    expect(good.getShortcut("search", "copy")?.key).toBe("q");
    window.localStorage.setItem(SHORTCUTS_STORAGE_KEY, JSON.stringify({ version: 1, shortcuts: {} }));
    expect(good.getShortcut("search", "copy")?.key).toBe("q");
  });

  it("drops stored entries an import would refuse and keeps the rest", () => {
    const registry = makeRegistry(
      JSON.stringify({
        version: 1,
        shortcuts: {
          "search.copy": 5,
          "search.cut": { key: "", modifiers: [] },
          "search.preview": { key: "p", modifiers: "alt" },
          "search.openMenu": { key: "m", modifiers: ["hyper"] },
          copy: { key: "k", modifiers: [] },
          "search.locateFile": { key: "l", modifiers: ["alt"] },
        },
      }),
    );
    const rows = registry.getAllShortcutGroups().find((group) => group.name === "search")!.shortcuts;
    const modified = rows.filter((row) => row.isModified).map((row) => [row.actionName, row.key]);
    expect(modified).toEqual([
      ["preview", "p"],
      ["locateFile", "l"],
    ]);
    expect(registry.getShortcut("search", "preview")?.modifiers).toEqual([]);
    expect(registry.getShortcut("search", "copy")).toMatchObject({ key: "c", modifiers: ["ctrl"] });
    expect(registry.findShortcutConflicts("search", "cut", { key: "c", modifiers: ["ctrl"] })).toHaveLength(
      1,
    );
  });
});

describe("findShortcutConflicts", () => {
  const registry = makeRegistry();
  it.each([
    ["search", "copy", { key: "1", modifiers: ["alt"] }, [["search", "togglePlugin1"]]],
    ["launcherPanel", "copy", { key: "1", modifiers: ["alt"] }, [["launcherPanel", "prevGroup"]]],
    ["contentSearch", "copy", { key: "ESCAPE", modifiers: [] }, [["global", "escape"]]],
    ["global", "escape", { key: "Escape", modifiers: [] }, []],
    ["search", "copy", { key: "c", modifiers: ["ctrl"] }, []],
    ["search", "preview", { key: "C", modifiers: ["ctrl"] }, [["search", "copy"]]],
    ["contentSearch", "copy", { key: "1", modifiers: ["alt"] }, []],
  ])("%s.%s with %j", (view, action, candidate, expected) => {
    const found = registry.findShortcutConflicts(view, action, candidate);
    expect(found.map((c) => [c.viewName, c.actionName])).toEqual(expected);
    for (const c of found) expect(c.description).toBe(`shortcut.${c.actionName}`);
  });
});

describe("export and import", () => {
  const file = (shortcuts: unknown, version: unknown = 1) => JSON.stringify({ version, shortcuts });

  it.each([
    ["not JSON", "{oops", /JSON/],
    ["version 2", file({}, 2), "Incompatible version"],
    ["version as text", file({}, "1"), "Incompatible version"],
    ["top level array", "[1]", "Incompatible version"],
    ["shortcuts an array", file([]), "Invalid format"],
    ["shortcuts null", file(null), "Invalid format"],
    ["entry without view", file({ copy: { key: "c", modifiers: [] } }), "Invalid shortcut key: copy"],
    [
      "entry without key",
      file({ "search.copy": { modifiers: ["ctrl"] } }),
      "Invalid shortcut value for: search.copy",
    ],
    [
      "entry with empty key",
      file({ "search.copy": { key: "", modifiers: [] } }),
      "Invalid shortcut value for: search.copy",
    ],
    ["entry not an object", file({ "search.copy": "c" }), "Invalid shortcut value for: search.copy"],
    [
      "unknown modifier",
      file({ "search.copy": { key: "c", modifiers: ["control"] } }),
      "Invalid shortcut value for: search.copy",
    ],
    [
      "an entry named __proto__",
      '{"version":1,"shortcuts":{"__proto__":{"key":"x"}}}',
      "Invalid shortcut key: __proto__",
    ],
  ])("rejects %s and changes nothing", (_name, text, error) => {
    const registry = makeRegistry();
    registry.setShortcut("search", "copy", { key: "q", modifiers: [] });
    const before = window.localStorage.getItem(SHORTCUTS_STORAGE_KEY);
    const result = registry.importShortcuts(text);
    expect(result.success).toBe(false);
    if (!result.success) expect(result.error).toMatch(error);
    expect(window.localStorage.getItem(SHORTCUTS_STORAGE_KEY)).toBe(before);
    expect(registry.getShortcut("search", "copy")?.key).toBe("q");
  });

  it.each([
    ["modifiers missing", { key: "x" }, { key: "x", modifiers: [] }],
    ["modifiers of the wrong type", { key: "x", modifiers: "ctrl" }, { key: "x", modifiers: [] }],
    ["modifiers null", { key: "x", modifiers: null }, { key: "x", modifiers: [] }],
    ["fields it does not know", { key: "x", modifiers: ["alt"], note: 1 }, { key: "x", modifiers: ["alt"] }],
  ])("imports an entry with %s and stores it as it reads it", (_label, entry, expected) => {
    const registry = makeRegistry();
    expect(registry.importShortcuts(file({ "search.cut": entry, "constructor.x": entry }))).toEqual({
      success: true,
    });
    expect(registry.getShortcut("search", "cut")).toMatchObject(expected);
    expect(stored().shortcuts).toEqual({ "search.cut": expected, "constructor.x": expected });
    expect(makeRegistry(JSON.stringify(stored())).exportShortcuts()).toBe(registry.exportShortcuts());
    expect(readBinding(stored().shortcuts["search.cut"])).toEqual(expected);
  });

  it("keeps the overrides in force and says so when local storage refuses a change", () => {
    const registry = makeRegistry();
    registry.setShortcut("search", "copy", { key: "q", modifiers: [] });
    const before = window.localStorage.getItem(SHORTCUTS_STORAGE_KEY);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(registry.setShortcut("search", "cut", { key: "k", modifiers: [] })).toBe(false);
    expect(registry.resetAllShortcuts()).toBe(false);
    expect(registry.importShortcuts(file({ "search.copy": { key: "z" } }))).toMatchObject({ notSaved: true });
    expect(window.localStorage.getItem(SHORTCUTS_STORAGE_KEY)).toBe(before);
    expect([registry.getShortcut("search", "copy")?.key, registry.getShortcut("search", "cut")?.key]).toEqual(
      ["q", "x"],
    );
  });

  it("replaces every override with an empty import", () => {
    const registry = makeRegistry();
    registry.setShortcut("search", "copy", { key: "q", modifiers: [] });
    expect(registry.importShortcuts(file({}))).toEqual({ success: true });
    expect(registry.getShortcut("search", "copy")?.key).toBe("c");
    expect(stored()).toEqual({ version: 1, shortcuts: {} });
  });

  it("reproduces the same overrides from its own export", () => {
    const source = makeRegistry();
    source.setShortcut("search", "copy", { key: "k", modifiers: ["alt", "shift"] });
    source.setShortcut("launcherPanel", "nextGroup", { key: "ArrowDown", modifiers: ["meta"] });
    const text = source.exportShortcuts();
    expect(text).toContain('\n  "version": 1');

    const target = makeRegistry();
    expect(target.importShortcuts(text)).toEqual({ success: true });
    expect(target.exportShortcuts()).toBe(text);
    expect(target.getShortcut("launcherPanel", "nextGroup")).toMatchObject({
      key: "ArrowDown",
      modifiers: ["meta"],
    });
  });

  it("exports an empty shortcuts object without changes", () => {
    expect(JSON.parse(makeRegistry().exportShortcuts())).toEqual({ version: 1, shortcuts: {} });
  });
});
