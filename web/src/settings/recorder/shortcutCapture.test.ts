import { describe, expect, it } from "vitest";
import { createShortcutRegistry, type ShortcutKeyEvent } from "@/shared/shortcuts";
import { shortcutCaptureFromEvent } from "./shortcutCapture";

type Mods = Partial<Record<"ctrl" | "alt" | "shift" | "meta", boolean>>;
const press = (code: string, key: string, mods: Mods = {}): ShortcutKeyEvent => ({
  code,
  key,
  ctrlKey: !!mods.ctrl,
  altKey: !!mods.alt,
  shiftKey: !!mods.shift,
  metaKey: !!mods.meta,
});

function registryOn(isMac: boolean) {
  window.localStorage.clear();
  return createShortcutRegistry({ storage: () => window.localStorage, isMac: () => isMac });
}

describe("shortcutCaptureFromEvent", () => {
  it.each([
    ["letter with Shift", press("KeyA", "A", { shift: true }), false, "a", ["shift"]],
    ["letter on another layout", press("KeyZ", "y", { ctrl: true }), false, "z", ["ctrl"]],
    ["shifted digit", press("Digit1", "!", { shift: true }), false, "1", ["shift"]],
    ["punctuation", press("Slash", "?", { alt: true, shift: true }), false, "/", ["alt", "shift"]],
    ["backquote", press("Backquote", "`", { ctrl: true }), false, "`", ["ctrl"]],
    ["space", press("Space", " "), false, " ", []],
    ["named key", press("PageDown", "PageDown", { alt: true }), false, "PageDown", ["alt"]],
    ["function key", press("F5", "F5"), false, "F5", []],
    ["numpad digit", press("Numpad1", "1", { ctrl: true }), false, "1", ["ctrl"]],
    ["numpad operator", press("NumpadAdd", "+"), false, "+", []],
    ["numpad enter", press("NumpadEnter", "Enter", { ctrl: true }), false, "Enter", ["ctrl"]],
    ["IntlBackslash", press("IntlBackslash", "<"), false, "<", []],
    ["IntlBackslash shifted", press("IntlBackslash", ">", { shift: true }), false, ">", ["shift"]],
    [
      "all four modifiers",
      press("KeyK", "k", { meta: true, shift: true, alt: true, ctrl: true }),
      false,
      "k",
      ["ctrl", "alt", "shift", "meta"],
    ],
    ["Windows key", press("KeyE", "e", { meta: true }), false, "e", ["meta"]],
    ["Mac Command", press("KeyC", "c", { meta: true }), true, "c", ["ctrl"]],
    ["Mac Control", press("KeyC", "c", { ctrl: true }), true, "c", ["meta"]],
  ])("%s", (_name, event, isMac, key, modifiers) => {
    const capture = shortcutCaptureFromEvent(event, isMac);
    expect(capture).toEqual({ key, modifiers });

    // Whatever was recorded fires again on the same keys, and not without its modifiers.
    const registry = registryOn(isMac);
    registry.setShortcut("search", "copy", capture);
    const binding = registry.getShortcut("search", "copy");
    expect(registry.matches(binding, event)).toBe(true);
    if (modifiers.length > 0) {
      const bare = { ...event, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false };
      expect(registry.matches(binding, bare)).toBe(false);
    }
  });
});
