import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import { defineComponent, h, ref } from "vue";
import { useKeyboardShortcuts } from "@/shared/shortcuts";
import type { ContextMenuHandlers } from "./contextMenuEntries";
import { useResultContextMenu } from "./contextMenuState";
import { createSearchKeyHandler, useSearchKeyboard } from "./keyboardNavigation";
import { useResultSelection } from "./selectionState";

interface Row {
  hit: number;
  full_path: string;
  folder: boolean;
}

/** Every fifth hit (4, 9, ...) is a folder. */
const rowOf = (hit: number): Row => ({ hit, full_path: `/srv/f${hit}`, folder: hit % 5 === 4 });

/** A file search showing page 1 of 25 hits (10 a page), the real shortcut defaults, and a log of effects. */
function searchView({ total = 25, embedded = false } = {}) {
  document.body.innerHTML = `<div id="view"><input id="box" value="abc"><div id="table" tabindex="0"></div></div>`;
  const log: string[] = [];
  const state = {
    searchResults: ref<Row[]>(Array.from({ length: Math.min(10, total) }, (_, i) => rowOf(i))),
    totalResults: ref(total),
    pageSize: ref(10),
    currentPage: ref(1),
    currentStartPosition: ref(0),
    globalSelectedIndex: ref(-1),
    selectedRowIndex: ref(-1),
    pageSelection: ref(false),
  };
  const selection = useResultSelection<Row>({
    ...state,
    showSelectionWindow: (w) => log.push(`fetch ${w.start}-${w.end}`),
    setCurrentRow: () => {},
  });
  const act =
    (name: string) =>
    (row: Row, ...rest: unknown[]) =>
      log.push([name, row.hit, ...rest].join(" "));
  const handlers: ContextMenuHandlers<Row> = {
    handleRun: act("run"),
    handleLocate: act("locate"),
    handleEnterFolder: act("enterFolder"),
    handlePreview: act("preview"),
    handleDownload: act("download"),
    handleCopyMetaData: act("copyMetaData"),
    handleCopy: act("copy"),
    handleCut: act("cut"),
  };
  const menu = useResultContextMenu(handlers);
  const previewVisible = ref(false);
  const active = ref(true);
  const form = ref({ content_plugin: [""], kind: 0 });
  const handleKeydown = createSearchKeyHandler<Row>({
    matchShortcut: useKeyboardShortcuts("search").matchShortcut,
    isActive: () => active.value,
    embedded,
    viewRoot: () => document.getElementById("view"),
    tableElement: () => document.getElementById("table"),
    selection,
    menu,
    handlers,
    totalResults: state.totalResults,
    pageSize: state.pageSize,
    currentPage: state.currentPage,
    previewVisible,
    form,
    focusSearchBox: () => log.push("focusSearch"),
    showPage: (page) => log.push(`search page ${page}`),
    reset: () => log.push("reset"),
    toggleAdvanced: () => log.push("toggleAdvanced"),
  });
  document.addEventListener("keydown", handleKeydown);
  const select = (hit: number) => selection.handleCurrentChange(state.searchResults.value[hit]);
  return { state, selection, menu, handlers, previewVisible, active, form, log, select, handleKeydown };
}

type KeySpec = { key: string; code?: string; ctrl?: boolean; alt?: boolean; shift?: boolean };

const KEY_CODES: Record<string, string> = { " ": "Space", "/": "Slash", "`": "Backquote" };

/** Presses a key on `targetId` (the focused element) and tells whether the view consumed it. */
function press(spec: KeySpec, targetId?: string): boolean {
  const target = targetId ? document.getElementById(targetId)! : document.body;
  if (target instanceof HTMLElement) target.focus();
  const code =
    spec.code ??
    KEY_CODES[spec.key] ??
    (/^[a-z]$/.test(spec.key) ? `Key${spec.key.toUpperCase()}` : spec.key);
  const event = new KeyboardEvent("keydown", {
    key: spec.key,
    code: /^[0-9]$/.test(spec.key) ? `Digit${spec.key}` : code,
    ctrlKey: spec.ctrl ?? false,
    altKey: spec.alt ?? false,
    shiftKey: spec.shift ?? false,
    bubbles: true,
    cancelable: true,
  });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

type View = ReturnType<typeof searchView>;
let view: View;

beforeEach(() => {
  localStorage.clear();
});

afterEach(() => {
  document.removeEventListener("keydown", view.handleKeydown);
  document.body.innerHTML = "";
});

describe("search view keys with a file selected (hit 3 of 25, page 1 of 3)", () => {
  it.each<[string, KeySpec, string | undefined, string[]]>([
    ["Enter opens the row", { key: "Enter" }, undefined, ["run 3 false"]],
    ["Enter while typing in the search box opens the row", { key: "Enter" }, "box", ["run 3 false"]],
    ["Alt+/ focuses the search box", { key: "/", alt: true }, undefined, ["focusSearch"]],
    ["Ctrl+ArrowRight goes one page on", { key: "ArrowRight", ctrl: true }, undefined, ["search page 2"]],
    ["Ctrl+ArrowLeft on page 1 is taken but goes nowhere", { key: "ArrowLeft", ctrl: true }, undefined, []],
    ["Ctrl+` toggles the advanced options", { key: "`", ctrl: true }, undefined, ["toggleAdvanced"]],
    ["Space previews the file", { key: " " }, undefined, ["preview 3"]],
    ["Ctrl+Enter locates the file", { key: "Enter", ctrl: true }, undefined, ["locate 3"]],
    ["Ctrl+C copies the file", { key: "c", ctrl: true }, undefined, ["copy 3"]],
    ["Ctrl+C in the search box still copies the file", { key: "c", ctrl: true }, "box", ["copy 3"]],
    ["Ctrl+X cuts the file", { key: "x", ctrl: true }, undefined, ["cut 3"]],
    ["Alt+PageDown goes one page on", { key: "PageDown", alt: true }, undefined, ["search page 2"]],
  ])("%s", (_label, spec, target, expected) => {
    view = searchView();
    view.select(3);
    expect(press(spec, target)).toBe(true);
    expect(view.log).toEqual(expected);
  });

  it.each<[string, KeySpec, string | undefined]>([
    ["Space in the search box types a blank", { key: " " }, "box"],
    ["Ctrl+Shift+C is not Ctrl+C", { key: "c", ctrl: true, shift: true }, undefined],
    ["Alt+PageUp on page 1", { key: "PageUp", alt: true }, undefined],
    ["ArrowLeft with the menu closed", { key: "ArrowLeft" }, undefined],
    ["a plain letter", { key: "k" }, undefined],
  ])("leaves alone: %s", (_label, spec, target) => {
    view = searchView();
    view.select(3);
    expect(press(spec, target)).toBe(false);
    expect(view.log).toEqual([]);
  });
});

describe("row keys without a usable selection are not taken", () => {
  it.each<[string, KeySpec]>([
    ["Enter", { key: "Enter" }],
    ["ArrowRight", { key: "ArrowRight" }],
    ["Space", { key: " " }],
    ["Ctrl+Enter", { key: "Enter", ctrl: true }],
    ["Ctrl+C", { key: "c", ctrl: true }],
    ["Ctrl+X", { key: "x", ctrl: true }],
  ])("%s", (_label, spec) => {
    view = searchView();
    expect(press(spec)).toBe(false);
    expect(view.log).toEqual([]);
    expect(view.menu.contextMenuVisible.value).toBe(false);
  });

  it("Space on a selected folder does nothing", () => {
    view = searchView();
    view.select(4);
    expect(press({ key: " " })).toBe(false);
    expect(view.log).toEqual([]);
  });
});

describe("arrow keys", () => {
  it("move the selection and give the table the focus", () => {
    view = searchView();
    view.select(3);
    expect(press({ key: "ArrowDown" }, "box")).toBe(true);
    expect(view.selection.selectedRow.value?.hit).toBe(4);
    expect(document.activeElement?.id).toBe("table");
    press({ key: "ArrowUp" });
    press({ key: "ArrowUp" });
    expect(view.selection.selectedRow.value?.hit).toBe(2);
  });

  it("select the first hit, or the last, without a selection", () => {
    view = searchView();
    press({ key: "ArrowDown" });
    expect(view.selection.selectedRow.value?.hit).toBe(0);
    view.selection.clearSelection();
    press({ key: "ArrowUp" });
    expect(view.state.globalSelectedIndex.value).toBe(24);
    expect(view.log).toEqual(["fetch 15-24"]);
  });

  it("are not taken without hits", () => {
    view = searchView({ total: 0 });
    expect(press({ key: "ArrowDown" })).toBe(false);
  });
});

describe("form shortcuts", () => {
  it.each([
    ["1", [""], []],
    ["2", [""], ["", "pinyin"]],
    ["3", ["pinyin_first_letter", ""], [""]],
  ])("Alt+%s toggles its plugin in the list and saves it", (digit, before, after) => {
    view = searchView();
    view.form.value.content_plugin = before;
    expect(press({ key: digit, alt: true })).toBe(true);
    expect(view.form.value.content_plugin).toEqual(after);
    expect(localStorage.getItem("contentPlugins")).toBe(JSON.stringify(after));
  });

  it("Alt+4 cycles the kind through 1, 2 and back to 0, saving each", () => {
    view = searchView();
    const seen = [1, 2, 0].map(() => {
      press({ key: "4", alt: true });
      return [view.form.value.kind, localStorage.getItem("kindPref")];
    });
    expect(seen).toEqual([
      [1, "1"],
      [2, "2"],
      [0, "0"],
    ]);
  });
});

describe("the keyboard-opened menu", () => {
  function openFolderMenu(): void {
    view = searchView();
    view.select(4);
    expect(press({ key: "ArrowRight" })).toBe(true);
    expect(view.menu.keyboardMenuMode.value).toBe(true);
  }

  it("walks up from the first entry to Cut and runs it with Enter", () => {
    openFolderMenu();
    press({ key: "ArrowUp" });
    expect(press({ key: "Enter" })).toBe(true);
    expect(view.log).toEqual(["cut 4"]);
    expect(view.menu.contextMenuVisible.value).toBe(false);
  });

  it("takes the arrows whatever the modifiers, and ArrowLeft closes it", () => {
    openFolderMenu();
    press({ key: "ArrowDown", ctrl: true });
    expect(view.menu.selectedMenuIndex.value).toBe(1);
    expect(press({ key: "ArrowLeft", ctrl: true })).toBe(true);
    expect(view.menu.contextMenuVisible.value).toBe(false);
    expect(view.log).toEqual([]);
  });

  it("ignores every other key, shortcuts included", () => {
    openFolderMenu();
    expect(press({ key: "c", ctrl: true })).toBe(false);
    expect(press({ key: "/", alt: true })).toBe(false);
    expect(view.log).toEqual([]);
    expect(view.menu.contextMenuVisible.value).toBe(true);
  });

  it.each<[string, KeySpec, string]>([
    ["a page key", { key: "ArrowRight", ctrl: true }, "search page 2"],
    ["the focus key", { key: "/", alt: true }, "focusSearch"],
  ])("a mouse-opened menu is closed by %s, which then acts", (_label, spec, effect) => {
    view = searchView();
    view.menu.handleRowContextmenu(view.state.searchResults.value[4], {}, new MouseEvent("contextmenu"));
    expect(press(spec)).toBe(true);
    expect(view.menu.contextMenuVisible.value).toBe(false);
    expect(view.log).toEqual([effect]);
  });
});

describe("Escape", () => {
  it.each([
    ["closes only the preview", "preview", ["preview closed", "menu open"]],
    ["closes only the menu", "menu", ["preview closed", "menu closed"]],
    ["resets the view when nothing is open", "nothing", ["preview closed", "menu closed", "reset"]],
  ])("%s", (_label, open, expected) => {
    view = searchView();
    view.select(3);
    if (open !== "nothing") press({ key: "ArrowRight" });
    if (open === "preview") view.previewVisible.value = true;
    const later: string[] = [];
    const laterListener = () => later.push("seen");
    document.addEventListener("keydown", laterListener);
    expect(press({ key: "Escape" })).toBe(true);
    document.removeEventListener("keydown", laterListener);
    const outcome = [
      view.previewVisible.value ? "preview open" : "preview closed",
      view.menu.contextMenuVisible.value ? "menu open" : "menu closed",
      ...view.log,
    ];
    expect(outcome).toEqual(expected);
    expect(later).toEqual([]);
  });
});

describe("keys that belong elsewhere never act on the view", () => {
  const DIALOG = `<div class="el-overlay"><div class="el-dialog" role="dialog"><input id="name"></div></div>`;

  it.each<[string, KeySpec, string | undefined]>([
    ["Escape while a dialog is open", { key: "Escape" }, undefined],
    ["Enter typed into a dialog", { key: "Enter" }, "name"],
    ["ArrowDown while a dialog is open", { key: "ArrowDown" }, "box"],
    ["Ctrl+C while a dialog is open", { key: "c", ctrl: true }, undefined],
  ])("%s", (_label, spec, target) => {
    view = searchView();
    view.select(3);
    document.body.insertAdjacentHTML("beforeend", DIALOG);
    expect(press(spec, target)).toBe(false);
    expect(view.log).toEqual([]);
    expect(view.selection.selectedRow.value?.hit).toBe(3);
  });

  it("an open drop-down silences the view too", () => {
    view = searchView();
    view.select(3);
    document.body.insertAdjacentHTML("beforeend", `<div class="el-select__popper el-popper"></div>`);
    expect(press({ key: "Enter" }, "box")).toBe(false);
    expect(view.log).toEqual([]);
  });

  it.each<[string, KeySpec]>([
    ["Enter", { key: "Enter" }],
    ["Space", { key: " " }],
    ["Ctrl+ArrowRight", { key: "ArrowRight", ctrl: true }],
  ])("%s with the preview open reaches only the preview", (_label, spec) => {
    view = searchView();
    view.select(3);
    view.previewVisible.value = true;
    expect(press(spec)).toBe(false);
    expect(view.log).toEqual([]);
  });

  it("an embedded view whose dialog is hidden ignores every key, Escape included", () => {
    view = searchView();
    view.select(3);
    view.active.value = false;
    expect(press({ key: "Escape" })).toBe(false);
    expect(press({ key: "Enter" })).toBe(false);
    expect(view.log).toEqual([]);
  });

  it("a view inside the dialog that embeds it takes its keys but leaves Escape to the dialog", () => {
    view = searchView({ embedded: true });
    const dialog = document.createElement("div");
    dialog.className = "el-overlay";
    dialog.append(document.getElementById("view")!);
    document.body.append(dialog);
    view.select(3);
    expect(press({ key: "Enter" }, "box")).toBe(true);
    expect(press({ key: "Escape" }, "box")).toBe(false);
    expect(view.log).toEqual(["run 3 false"]);
  });
});

describe("useSearchKeyboard", () => {
  it("listens on the document while mounted, and a click anywhere closes the menu", () => {
    view = searchView();
    document.removeEventListener("keydown", view.handleKeydown);
    const options = {
      matchShortcut: useKeyboardShortcuts("search").matchShortcut,
      tableElement: () => null,
      selection: view.selection,
      menu: view.menu,
      handlers: view.handlers,
      totalResults: view.state.totalResults,
      pageSize: view.state.pageSize,
      currentPage: view.state.currentPage,
      previewVisible: view.previewVisible,
      form: view.form,
      focusSearchBox: () => {},
      showPage: () => {},
      reset: () => {},
      toggleAdvanced: () => {},
    };
    const wrapper = mount(
      defineComponent({ setup: () => (useSearchKeyboard<Row>(options), () => h("div")) }),
    );
    view.select(3);
    press({ key: "Enter" });
    view.menu.handleRowContextmenu(view.state.searchResults.value[3], {}, new MouseEvent("contextmenu"));
    document.body.click();
    expect(view.menu.contextMenuVisible.value).toBe(false);
    wrapper.unmount();
    press({ key: "Enter" });
    expect(view.log).toEqual(["run 3 false"]);
  });
});
