import { describe, expect, it } from "vitest";
import { captureFromEvent, hotKeyTextToParts, keyNameFromEvent, toHotKeyText } from "./hotKeyText";

const press = (
  code: string,
  key: string,
  held: Partial<Record<"ctrl" | "alt" | "shift" | "meta", boolean>> = {},
) => ({
  code,
  key,
  ctrlKey: held.ctrl ?? false,
  altKey: held.alt ?? false,
  shiftKey: held.shift ?? false,
  metaKey: held.meta ?? false,
});

describe("keyNameFromEvent", () => {
  it.each([
    ["KeyA", "A", "a"],
    ["KeyZ", "z", "z"],
    ["Digit1", "!", "1"],
    ["Backquote", "`", "`"],
    ["Backslash", "\\", "\\"],
    ["Quote", '"', "'"],
    ["Slash", "?", "/"],
    ["Space", " ", " "],
    ["Enter", "Enter", "Enter"],
    ["ArrowUp", "ArrowUp", "ArrowUp"],
    ["F5", "F5", "F5"],
    ["Numpad1", "1", "Numpad1"],
    ["", "ä", "ä"],
  ])("names code %j (key %j) %j", (code, key, expected) => {
    expect(keyNameFromEvent({ code, key })).toBe(expected);
  });
});

describe("toHotKeyText of a key press", () => {
  it.each([
    [press("KeyK", "k", { ctrl: true, alt: true }), "ctrl+alt+k"],
    [press("KeyA", "A", { shift: true }), "shift+a"],
    [press("Digit1", "!", { ctrl: true, shift: true }), "ctrl+shift+1"],
    [press("Space", " ", { shift: true, meta: true }), "shift+win+space"],
    [press("KeyQ", "q", { meta: true, shift: true, alt: true, ctrl: true }), "ctrl+alt+shift+win+q"],
    [press("ArrowLeft", "ArrowLeft", { alt: true }), "alt+left"],
    [press("PageDown", "PageDown"), "pagedown"],
    [press("F5", "F5", { ctrl: true }), "ctrl+f5"],
    [press("Numpad1", "1"), "numpad1"],
    [press("Backquote", "`", { ctrl: true }), "ctrl+`"],
  ])("%j gives %j", (event, expected) => {
    expect(toHotKeyText(captureFromEvent(event))).toBe(expected);
  });
});

describe("hotKeyTextToParts", () => {
  it.each([
    ["ctrl+alt+k", false, ["Ctrl", "Alt", "K"]],
    ["Control+Shift+PageUp", false, ["Ctrl", "Shift", "PAGEUP"]],
    ["super+`", false, ["Win", "`"]],
    ["cmd+meta+win+space", false, ["Win", "Win", "Win", "Space"]],
    ["up+down+left+right", false, ["↑", "↓", "←", "→"]],
    ["ctrl+alt+win+k", true, ["Cmd", "Option", "Cmd", "K"]],
  ])("shows %j (mac: %s) as %j", (text, isMac, expected) => {
    expect(hotKeyTextToParts(text, isMac)).toEqual(expected);
  });
});
