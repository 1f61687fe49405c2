// Key presses as the recorders see them, and hot key texts as the host reads and the card shows them.

import { PUNCTUATION_CODES } from "@/shared/shortcuts";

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
  if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  return PUNCTUATION_CODES[code] ?? code;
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

const PART_LABELS: Readonly<Record<string, string>> = {
  ctrl: "Ctrl",
  control: "Ctrl",
  alt: "Alt",
  shift: "Shift",
  win: "Win",
  super: "Win",
  cmd: "Win",
  meta: "Win",
  "`": "`",
  space: "Space",
  up: "↑",
  down: "↓",
  left: "←",
  right: "→",
};

const MAC_LABELS: Readonly<Record<string, string>> = { Ctrl: "Cmd", Alt: "Option", Win: "Cmd" };

/** The key caps a stored text shows. */
export function hotKeyTextToParts(hotKey: string, isMac: boolean): string[] {
  return hotKey
    .toLowerCase()
    .split("+")
    .map((part) => {
      const label = PART_LABELS[part] ?? part.toUpperCase();
      return isMac ? (MAC_LABELS[label] ?? label) : label;
    });
}

export function isMacPlatform(platform: string = navigator.platform ?? ""): boolean {
  return platform.toUpperCase().includes("MAC");
}
