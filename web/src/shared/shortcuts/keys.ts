// Pure helpers over bindings and key events: physical key names, matching and display parts.

import type { ShortcutBinding } from "./defaults";

export type ShortcutKeyEvent = Pick<
  KeyboardEvent,
  "code" | "key" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey"
>;

/** Whether the page runs on a Mac, where the Command key takes the part of Control. */
export function isMacPlatform(
  platform: string = typeof navigator !== "undefined" ? (navigator.platform ?? "") : "",
): boolean {
  return platform.toUpperCase().includes("MAC");
}

export type Modifier = "ctrl" | "alt" | "shift" | "meta";

/** The modifiers a key press holds, as bindings name them: on a Mac the Command key plays "ctrl"
 * and the Control key plays "meta". */
export function pressedModifiers(
  event: Pick<KeyboardEvent, "ctrlKey" | "altKey" | "shiftKey" | "metaKey">,
  isMac: boolean,
): Record<Modifier, boolean> {
  return {
    ctrl: isMac ? event.metaKey : event.ctrlKey,
    alt: event.altKey,
    shift: event.shiftKey,
    meta: isMac ? event.ctrlKey : event.metaKey,
  };
}

/** The character each punctuation key's physical code stands for. */
export const PUNCTUATION_CODES: Readonly<Record<string, string>> = {
  Backquote: "`",
  Minus: "-",
  Equal: "=",
  BracketLeft: "[",
  BracketRight: "]",
  Backslash: "\\",
  Semicolon: ";",
  Quote: "'",
  Comma: ",",
  Period: ".",
  Slash: "/",
  Space: " ",
};

/** The name of a letter, digit or punctuation key from its physical code; undefined for other keys. */
export function physicalKeyName(code: string): string | undefined {
  if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  return PUNCTUATION_CODES[code];
}

/** The key a binding is compared with: taken from the physical key, so layouts and Shift do not change it. */
export function eventKeyName(event: Pick<KeyboardEvent, "code" | "key">): string {
  return physicalKeyName(event.code ?? "") ?? event.key;
}

export function sameModifierSet(a: readonly string[] = [], b: readonly string[] = []): boolean {
  const left = new Set(a);
  const right = new Set(b);
  return left.size === right.size && [...left].every((m) => right.has(m));
}

export function bindingMatchesEvent(
  binding: ShortcutBinding | undefined,
  event: ShortcutKeyEvent,
  isMac: boolean,
): boolean {
  if (!binding) return false;
  const pressed = pressedModifiers(event, isMac);
  const modifiers: Modifier[] = ["ctrl", "alt", "shift", "meta"];
  if (modifiers.some((m) => pressed[m] !== (binding.modifiers?.includes(m) ?? false))) return false;
  const key = eventKeyName(event);
  if (binding.key === " " && key === " ") return true;
  return binding.key.toLowerCase() === key.toLowerCase();
}

const KEY_LABELS: Record<string, string> = {
  " ": "Space",
  ArrowUp: "↑",
  ArrowDown: "↓",
  ArrowLeft: "←",
  ArrowRight: "→",
  Escape: "Esc",
  Enter: "Enter",
  Backspace: "Backspace",
  Delete: "Del",
  Tab: "Tab",
  PageUp: "PgUp",
  PageDown: "PgDn",
  Home: "Home",
  End: "End",
};

/** How a modifier is written on its key cap. */
export function modifierLabel(modifier: string, isMac: boolean): string {
  switch (modifier) {
    case "ctrl":
      return isMac ? "Cmd" : "Ctrl";
    case "alt":
      return isMac ? "Option" : "Alt";
    case "shift":
      return "Shift";
    case "meta":
      return isMac ? "Cmd" : "Win";
    default:
      return modifier;
  }
}

/** Display parts of a binding: its modifiers in stored order, then the key; none for no binding. */
export function bindingParts(
  binding: Pick<ShortcutBinding, "key" | "modifiers"> | null | undefined,
  isMac: boolean,
): string[] {
  if (!binding) return [];
  const modifiers = (binding.modifiers ?? []).map((m) => modifierLabel(m, isMac));
  return [...modifiers, KEY_LABELS[binding.key] ?? binding.key.toUpperCase()];
}
