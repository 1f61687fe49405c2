// The text format of the user's shortcut overrides, shared by local storage and the export file.

import { fieldsOf, textField, textListField } from "../stored/storedFields";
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

/**
 * One override as the registry keeps it, or null for one it cannot use: a value that is no object,
 * or a key that is not a non-empty text. Modifiers are not needed: a missing list, or one of the
 * wrong type, reads as none. A list naming anything but the four modifiers would make a binding
 * that can never match, so it is refused too.
 */
export function readBinding(value: unknown): StoredBinding | null {
  const fields = fieldsOf(value);
  const key = textField(fields?.key);
  if (!fields || !key) return null;
  if (!Array.isArray(fields.modifiers)) return { key, modifiers: [] };
  const modifiers = textListField(fields.modifiers, SHORTCUT_MODIFIERS);
  return modifiers ? { key, modifiers } : null;
}

/** Checks an imported file; the first failing check decides the message. */
export function parseOverridesFile(text: string): OverridesParseResult {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch (error) {
    return { success: false, error: (error as Error).message };
  }
  const file = fieldsOf(data);
  if (!file || file.version !== 1) return { success: false, error: "Incompatible version" };
  const entries = fieldsOf(file.shortcuts);
  if (!entries) return { success: false, error: "Invalid format" };
  const shortcuts: OverrideMap = {};
  for (const [id, value] of Object.entries(entries)) {
    if (!id.includes(".")) return { success: false, error: `Invalid shortcut key: ${id}` };
    const binding = readBinding(value);
    if (!binding) return { success: false, error: `Invalid shortcut value for: ${id}` };
    shortcuts[id] = binding;
  }
  return { success: true, shortcuts };
}

/** Reads the stored overrides; anything but a version-1 object with `shortcuts` leaves none. Entries
 * that an import would refuse are dropped, so a damaged value can never break a view that reads it. */
export function parseStoredOverrides(text: string): OverrideMap | null {
  const file = fieldsOf(JSON.parse(text));
  const entries = fieldsOf(file?.shortcuts);
  if (!file || file.version !== 1 || !entries) return null;
  const shortcuts: OverrideMap = {};
  for (const [id, value] of Object.entries(entries)) {
    const binding = id.includes(".") ? readBinding(value) : null;
    if (binding) shortcuts[id] = binding;
  }
  return shortcuts;
}

export function serializeOverrides(shortcuts: OverrideMap, indent?: number): string {
  const file: ShortcutOverrides = { version: 1, shortcuts };
  return JSON.stringify(file, null, indent);
}
