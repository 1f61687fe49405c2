import { afterEach, describe, expect, it } from "vitest";
import { isShortcutBlocked } from "./overlayGuard";

function keyFrom(target: Element): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key: "Escape", bubbles: true });
  Object.defineProperty(event, "target", { value: target });
  return event;
}

function mount(html: string): void {
  document.body.innerHTML = html;
}

const byId = (id: string) => document.getElementById(id)!;

afterEach(() => {
  document.body.innerHTML = "";
});

describe("isShortcutBlocked", () => {
  it.each([
    ["nothing open", `<div id="view"><input id="box"></div>`, "box", false],
    [
      "a closed dialog",
      `<div id="view"><input id="box"></div><div class="el-overlay" style="display:none"><div class="el-dialog"></div></div>`,
      "box",
      false,
    ],
    [
      "an open dialog while typing in the view",
      `<div id="view"><input id="box"></div><div class="el-overlay"><div class="el-dialog"><input id="name"></div></div>`,
      "box",
      true,
    ],
    [
      "a key from inside an open dialog",
      `<div id="view"><input id="box"></div><div class="el-overlay"><div class="el-dialog"><input id="name"></div></div>`,
      "name",
      true,
    ],
    [
      "an open message box",
      `<div id="view"><table id="table"></table></div><div class="el-overlay is-message-box"><div class="el-message-box"></div></div>`,
      "table",
      true,
    ],
    [
      "an open select drop-down",
      `<div id="view"><table id="table"></table></div><div class="el-popper el-select__popper" aria-hidden="false"></div>`,
      "table",
      true,
    ],
    [
      "a hidden drop-down",
      `<div id="view"><table id="table"></table></div><div class="el-popper el-dropdown__popper" aria-hidden="true" style="display:none"></div>`,
      "table",
      false,
    ],
    [
      "a hover tooltip",
      `<div id="view"><table id="table"></table></div><div class="el-popper is-dark" aria-hidden="false">No search history</div>`,
      "table",
      false,
    ],
  ])("%s", (_name, html, targetId, expected) => {
    mount(html);
    expect(isShortcutBlocked(keyFrom(byId(targetId)), byId("view"))).toBe(expected);
  });

  it("lets a view embedded in an open dialog handle its own keys", () => {
    mount(`
      <div id="outer"><input id="outerBox"></div>
      <div class="el-overlay"><div class="el-dialog" role="dialog"><div id="inner"><input id="innerBox"></div></div></div>`);
    expect(isShortcutBlocked(keyFrom(byId("innerBox")), byId("inner"))).toBe(false);
    expect(isShortcutBlocked(keyFrom(byId("outerBox")), byId("outer"))).toBe(true);
    expect(isShortcutBlocked(keyFrom(byId("innerBox")), byId("outer"))).toBe(true);
  });

  it("still silences the embedded view while its own drop-down is open", () => {
    mount(`
      <div class="el-overlay"><div class="el-dialog"><div id="inner"><input id="innerBox"></div></div></div>
      <div class="el-popper el-select__popper"></div>`);
    expect(isShortcutBlocked(keyFrom(byId("innerBox")), byId("inner"))).toBe(true);
  });
});
