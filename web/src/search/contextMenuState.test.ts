import { describe, expect, it } from "vitest";
import type { ContextMenuHandlers } from "./contextMenuEntries";
import { tableBodyRow, useResultContextMenu } from "./contextMenuState";

interface Row {
  full_path: string;
  folder: boolean;
}

const FILE: Row = { full_path: "/srv/a/b.txt", folder: false };
const FOLDER: Row = { full_path: "D:\\docs", folder: true };

function menu() {
  const calls: string[] = [];
  const record =
    (name: string) =>
    (row: Row, ...rest: unknown[]) =>
      calls.push([name, row.full_path, ...rest].join(" "));
  const handlers: ContextMenuHandlers<Row> = {
    handleRun: record("run"),
    handleLocate: record("locate"),
    handleEnterFolder: record("enterFolder"),
    handlePreview: record("preview"),
    handleDownload: record("download"),
    handleCopyMetaData: record("copyMetaData"),
    handleCopy: record("copy"),
    handleCut: record("cut"),
  };
  const state = useResultContextMenu(handlers);
  // Running an entry must find the menu already closed.
  const closedWhenRun: boolean[] = [];
  for (const key of Object.keys(handlers) as (keyof typeof handlers)[]) {
    const inner = handlers[key] as (...a: unknown[]) => void;
    (handlers[key] as (...a: unknown[]) => void) = (...a) => {
      closedWhenRun.push(!state.contextMenuVisible.value);
      inner(...a);
    };
  }
  return { state, calls, closedWhenRun };
}

/** A row element drawn at the given viewport rectangle. */
function drawnRow(left: number, top: number, width: number, height: number): Element {
  const element = document.createElement("tr");
  element.getBoundingClientRect = () => DOMRect.fromRect({ x: left, y: top, width, height });
  return element;
}

describe("useResultContextMenu", () => {
  it("opens at the pointer on a right click and suppresses the browser's menu", () => {
    const { state } = menu();
    const event = new MouseEvent("contextmenu", { clientX: 120, clientY: 340, cancelable: true });
    state.handleRowContextmenu(FILE, {}, event);
    expect(event.defaultPrevented).toBe(true);
    expect(state.contextMenuVisible.value).toBe(true);
    expect(state.contextMenuPosition.value).toEqual({ x: 120, y: 340 });
    expect(state.keyboardMenuMode.value).toBe(false);
    expect(state.contextMenuEntries.value).toHaveLength(9);
  });

  it("opens from the keyboard beside the drawn row with the first entry highlighted", () => {
    const { state } = menu();
    state.showKeyboardContextMenu(FOLDER, drawnRow(0, 100, 900, 40));
    expect(state.contextMenuPosition.value).toEqual({ x: 700, y: 120 });
    expect(state.keyboardMenuMode.value).toBe(true);
    expect(state.selectedMenuIndex.value).toBe(0);
    expect(state.contextMenuEntries.value).toHaveLength(6);
  });

  it("keeps the last position when the row is not drawn", () => {
    const { state } = menu();
    state.handleRowContextmenu(FILE, {}, new MouseEvent("contextmenu", { clientX: 5, clientY: 6 }));
    state.showKeyboardContextMenu(FILE, null);
    expect(state.contextMenuPosition.value).toEqual({ x: 5, y: 6 });
  });

  it.each([
    ["ArrowUp on a folder's first entry highlights Cut", FOLDER, [-1], "cut"],
    ["ArrowDown past a folder's Cut wraps to Open", FOLDER, [-1, 1], "open"],
    ["two steps down on a file reach Show in folder", FILE, [1, 1], "showInFolder"],
  ] as const)("%s", (_label, row, steps, action) => {
    const { state } = menu();
    state.showKeyboardContextMenu(row, null);
    for (const step of steps) state.moveMenuHighlight(step);
    expect(state.contextMenuEntries.value[state.selectedMenuIndex.value].action).toBe(action);
  });

  it.each([
    [FILE, 1, "run /srv/a/b.txt true"],
    [FILE, 3, "enterFolder /srv/a/b.txt"],
    [FOLDER, 1, "locate D:\\docs"],
    [FOLDER, 5, "cut D:\\docs"],
  ])("Enter runs the highlighted entry of %j at %i after closing the menu", (row, index, expected) => {
    const { state, calls, closedWhenRun } = menu();
    state.showKeyboardContextMenu(row, null);
    for (let i = 0; i < index; i++) state.moveMenuHighlight(1);
    state.runHighlightedEntry();
    expect(calls).toEqual([expected]);
    expect(closedWhenRun).toEqual([true]);
    expect(state.keyboardMenuMode.value).toBe(false);
    expect(state.selectedMenuIndex.value).toBe(-1);
  });

  it("runs a clicked entry on the row the menu was opened for", () => {
    const { state, calls } = menu();
    state.handleRowContextmenu(FOLDER, {}, new MouseEvent("contextmenu"));
    state.selectEntry(state.contextMenuEntries.value[0]);
    expect(calls).toEqual(["run D:\\docs false"]);
  });
});

describe("tableBodyRow", () => {
  it("finds the drawn body row by position and nothing past the last", () => {
    const table = document.createElement("div");
    table.innerHTML = `<table class="el-table__header"><tr class="el-table__row"><th>h</th></tr></table>
      <table class="el-table__body"><tr class="el-table__row" id="r0"></tr><tr class="el-table__row" id="r1"></tr></table>`;
    expect(tableBodyRow(table, 1)?.id).toBe("r1");
    expect(tableBodyRow(table, 2)).toBeNull();
    expect(tableBodyRow(null, 0)).toBeNull();
  });
});
