import { beforeEach, describe, expect, it, vi } from "vitest";
import { createCatalogue } from "@/locales";
import { createShortcutRegistry, type ShortcutEntry } from "@/shared/shortcuts";
import type { ToastKind } from "../toast";
import { SHORTCUTS_FILE_NAME, useShortcutEditor } from "./useShortcutEditor";

const { t } = createCatalogue("en").global;

function makeEditor(confirmAnswer = true) {
  window.localStorage.clear();
  const registry = createShortcutRegistry({ storage: () => window.localStorage, isMac: () => false });
  const toasts: [ToastKind, string][] = [];
  const saveText = vi.fn();
  const editor = useShortcutEditor({
    registry,
    t: (key, values) => (values ? t(key, values) : t(key)),
    notify: (kind, text) => toasts.push([kind, text]),
    confirm: async () => confirmAnswer,
    saveText,
  });
  editor.refreshShortcutGroups();
  const row = (id: string) =>
    editor.groups.value.flatMap((group) => group.shortcuts).find((entry) => entry.id === id) as ShortcutEntry;
  return { editor, registry, toasts, saveText, row };
}

beforeEach(() => window.localStorage.clear());

describe("saving a recorded binding", () => {
  it.each([
    ["search.copy", { key: "x", modifiers: ["ctrl"] }, ["Cut"]],
    ["search.copy", { key: "Escape", modifiers: [] }, ["Close/Cancel/Reset"]],
    ["launcherPanel.prevGroup", { key: "ArrowUp", modifiers: [] }, ["Navigate up"]],
    ["global.escape", { key: "ArrowUp", modifiers: [] }, []],
    ["search.copy", { key: "q", modifiers: ["ctrl"] }, []],
  ])("%s to %j warns about %j and saves", (id, binding, conflicting) => {
    const { editor, toasts, row, registry } = makeEditor();
    editor.saveRecordedShortcut(row(id), binding);
    const warnings = conflicting.length ? [["warning", `Conflict with: ${conflicting.join(", ")}`]] : [];
    expect(toasts).toEqual([...warnings, ["success", "Shortcut saved"]]);
    const [view, action] = id.split(".");
    expect(registry.getShortcut(view, action)).toMatchObject(binding);
    expect(row(id)).toMatchObject({ ...binding, isModified: true });
  });

  it("names every conflicting action in table order", () => {
    const { editor, toasts, row } = makeEditor();
    editor.saveRecordedShortcut(row("search.cut"), { key: "c", modifiers: ["ctrl"] });
    editor.saveRecordedShortcut(row("search.preview"), { key: "C", modifiers: ["ctrl"] });
    expect(toasts[2]).toEqual(["warning", "Conflict with: Copy, Cut"]);
  });

  it("drops the override when the default is recorded again, and resets one row", () => {
    const { editor, row } = makeEditor();
    editor.saveRecordedShortcut(row("search.copy"), { key: "k", modifiers: ["alt"] });
    editor.saveRecordedShortcut(row("search.copy"), { key: "c", modifiers: ["ctrl"] });
    expect(row("search.copy").isModified).toBe(false);
    editor.saveRecordedShortcut(row("search.cut"), { key: "k", modifiers: [] });
    editor.resetOne(row("search.cut"));
    expect(row("search.cut")).toMatchObject({ key: "x", modifiers: ["ctrl"], isModified: false });
  });
});

describe("reset all", () => {
  it.each([
    [true, false, ["success", "All shortcuts reset to default"]],
    [false, true, undefined],
  ])("confirmed %s keeps the override %s", async (answer, kept, lastToast) => {
    const { editor, row, toasts } = makeEditor(answer);
    editor.saveRecordedShortcut(row("quickLauncher.copy"), { key: "y", modifiers: [] });
    await editor.confirmResetAllShortcuts();
    expect(row("quickLauncher.copy").isModified).toBe(kept);
    expect(toasts.slice(1)).toEqual(lastToast ? [lastToast] : []);
  });
});

describe("files", () => {
  it("exports the registry's text under its file name", () => {
    const { editor, saveText, toasts } = makeEditor();
    editor.exportShortcutsFile();
    expect(saveText).toHaveBeenCalledWith(
      JSON.stringify({ version: 1, shortcuts: {} }, null, 2),
      SHORTCUTS_FILE_NAME,
      "application/json",
    );
    expect(toasts).toEqual([["success", "Shortcuts exported"]]);
  });

  it.each([
    [
      "a good file",
      { text: async () => '{"version":1,"shortcuts":{"search.copy":{"key":"k","modifiers":["alt"]}}}' },
      ["success", "Shortcuts imported successfully"],
      true,
    ],
    [
      "another version",
      { text: async () => '{"version":2,"shortcuts":{}}' },
      ["error", "Failed to import shortcuts: Incompatible version"],
      false,
    ],
    [
      "a bad modifier",
      { text: async () => '{"version":1,"shortcuts":{"search.copy":{"key":"k","modifiers":["Alt"]}}}' },
      ["error", "Failed to import shortcuts: Invalid shortcut value for: search.copy"],
      false,
    ],
    [
      "an unreadable file",
      { text: () => Promise.reject(new Error("gone")) },
      ["error", "Invalid file format"],
      false,
    ],
  ])("imports %s", async (_name, file, toast, changed) => {
    const { editor, row, toasts } = makeEditor();
    await editor.importShortcutsFile(file);
    expect(toasts).toEqual([toast]);
    expect(row("search.copy").isModified).toBe(changed);
  });
});

describe("filter and panels", () => {
  it.each([
    ["", ["global", "search", "contentSearch", "quickLauncher", "launcherPanel"], 19],
    ["PAGE", ["search", "contentSearch", "quickLauncher"], 4],
    ["close/", ["global"], 0],
    ["ctrl", [], 0],
    ["no such action", [], 0],
  ])("filter %j leaves the panels %j", (text, panels, searchRows) => {
    const { editor } = makeEditor();
    editor.filter.value = text;
    expect(editor.shownGroups.value.map((group) => group.name)).toEqual(panels);
    const search = editor.shownGroups.value.find((group) => group.name === "search");
    expect(search?.shortcuts.length ?? 0).toBe(searchRows);
  });

  it("expands all five views, and keeps open panels across a refresh", () => {
    const { editor, row } = makeEditor();
    editor.expandAll();
    expect(editor.openGroups.value).toEqual([
      "global",
      "search",
      "contentSearch",
      "quickLauncher",
      "launcherPanel",
    ]);
    editor.collapseAll();
    editor.openGroups.value = ["search"];
    editor.saveRecordedShortcut(row("search.copy"), { key: "k", modifiers: [] });
    expect(editor.openGroups.value).toEqual(["search"]);
  });
});

describe("a change local storage refuses", () => {
  it("says it was not saved, never that it was, and shows the table as it stands", async () => {
    const { editor, toasts, row } = makeEditor();
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    editor.saveRecordedShortcut(row("search.cut"), { key: "k", modifiers: [] });
    editor.resetOne(row("search.copy"));
    await editor.confirmResetAllShortcuts();
    await editor.importShortcutsFile({
      text: async () => '{"version":1,"shortcuts":{"search.copy":{"key":"z"}}}',
    });
    setItem.mockRestore();
    const notSaved = ["error", "Not saved: local storage is full"];
    expect(toasts).toEqual([notSaved, notSaved, notSaved, notSaved]);
    expect([row("search.cut").key, row("search.copy").key]).toEqual(["x", "c"]);
  });
});
