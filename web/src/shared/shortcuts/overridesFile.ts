// The text format of the user's shortcut overrides, shared by local storage and the export file.

import { SHORTCUT_MODIFIERS } from "./defaults";

export interface StoredBinding {
  key: string;
  modifiers: string[];
}

export type OverrideMap = Record<string, StoredBinding>;

export interface ShortcutOverrides {
  version: 1;
  shortcuts: OverrideMap;
}

export type OverridesParseResult =
  { success: true; shortcuts: OverrideMap } | { success: false; error: string };

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const isModifierList = (value: unknown): boolean =>
  Array.isArray(value) && value.every((m) => (SHORTCUT_MODIFIERS as readonly unknown[]).includes(m));

// A modifier list of anything but the four known names would make bindings that can never match.
const isBinding = (value: unknown): value is StoredBinding =>
  isPlainObject(value) &&
  typeof value.key === "string" &&
  value.key !== "" &&
  isModifierList(value.modifiers);

/** Checks an imported file; the first failing check decides the message. */
export function parseOverridesFile(text: string): OverridesParseResult {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch (error) {
    return { success: false, error: (error as Error).message };
  }
  if (!isPlainObject(data) || data.version !== 1) return { success: false, error: "Incompatible version" };
  if (!isPlainObject(data.shortcuts)) return { success: false, error: "Invalid format" };
  for (const [id, value] of Object.entries(data.shortcuts)) {
    if (!id.includes(".")) return { success: false, error: `Invalid shortcut key: ${id}` };
    if (!isBinding(value)) return { success: false, error: `Invalid shortcut value for: ${id}` };
  }
  return { success: true, shortcuts: data.shortcuts as OverrideMap };
}

/** Reads the stored overrides; anything but a version-1 object with `shortcuts` leaves none. Entries
 * that an import would refuse are dropped, so a damaged value can never break a view that reads it. */
export function parseStoredOverrides(text: string): OverrideMap | null {
  const data: unknown = JSON.parse(text);
  if (!isPlainObject(data) || data.version !== 1 || !isPlainObject(data.shortcuts)) return null;
  return Object.fromEntries(
    Object.entries(data.shortcuts).filter(([id, value]) => id.includes(".") && isBinding(value)),
  ) as OverrideMap;
}

export function serializeOverrides(shortcuts: OverrideMap, indent?: number): string {
  const file: ShortcutOverrides = { version: 1, shortcuts };
  return JSON.stringify(file, null, indent);
}
