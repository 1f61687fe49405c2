// Key presses as the recorders see them, and hot key texts as the host reads and the card shows them.

import { modifierLabel, physicalKeyName } from "@/shared/shortcuts";

export type KeyPress = Pick<KeyboardEvent, "code" | "key" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey">;

/** Held modifiers, always in this order. */
export const MODIFIER_ORDER = ["ctrl", "alt", "shift", "meta"] as const;
export type Modifier = (typeof MODIFIER_ORDER)[number];

export interface KeyCapture {
  key: string;
  modifiers: Modifier[];
}

export const BARE_MODIFIER_KEYS: ReadonlySet<string> = new Set(["Control", "Alt", "Shift", "Meta"]);

/** From the physical key, so Shift and the keyboard layout do not change the name. */
export function keyNameFromEvent(event: Pick<KeyboardEvent, "code" | "key">): string {
  const code = event.code ?? "";
  if (code === "") return event.key;
  return physicalKeyName(code) ?? code;
}

export function heldModifiers(event: KeyPress): Modifier[] {
  const held: Record<Modifier, boolean> = {
    ctrl: event.ctrlKey,
    alt: event.altKey,
    shift: event.shiftKey,
    meta: event.metaKey,
  };
  return MODIFIER_ORDER.filter((modifier) => held[modifier]);
}

export function captureFromEvent(event: KeyPress): KeyCapture {
  return { key: keyNameFromEvent(event), modifiers: heldModifiers(event) };
}

const WRITTEN_KEYS: Readonly<Record<string, string>> = {
  " ": "space",
  ArrowUp: "up",
  ArrowDown: "down",
  ArrowLeft: "left",
  ArrowRight: "right",
};

/** The text the host's parser reads: modifiers (Meta written "win") and the key, joined by "+". */
export function toHotKeyText(capture: KeyCapture): string {
  const modifiers = MODIFIER_ORDER.filter((m) => capture.modifiers.includes(m)).map((m) =>
    m === "meta" ? "win" : m,
  );
  return [...modifiers, WRITTEN_KEYS[capture.key] ?? capture.key.toLowerCase()].join("+");
}

/** The names the host's parser takes for each modifier. */
const MODIFIER_NAMES: Readonly<Record<string, Modifier>> = {
  ctrl: "ctrl",
  control: "ctrl",
  alt: "alt",
  shift: "shift",
  win: "meta",
  super: "meta",
  cmd: "meta",
  meta: "meta",
};

const KEY_LABELS: Readonly<Record<string, string>> = {
  "`": "`",
  space: "Space",
  up: "↑",
  down: "↓",
  left: "←",
  right: "→",
};

/** The key caps a stored text shows. */
export function hotKeyTextToParts(hotKey: string, isMac: boolean): string[] {
  return hotKey
    .toLowerCase()
    .split("+")
    .map((part) =>
      Object.hasOwn(MODIFIER_NAMES, part)
        ? modifierLabel(MODIFIER_NAMES[part], isMac)
        : (KEY_LABELS[part] ?? part.toUpperCase()),
    );
}
