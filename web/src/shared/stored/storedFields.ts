// Readers for the fields of what the client keeps in local storage and of the files the user
// imports, beside the reply readers of app/intake/fields (which they build on). Each answers the
// value when it is usable and `undefined` otherwise, so a field of the wrong type or out of its
// range reads exactly like a missing one and takes its default.

import { fieldsOf } from "@/app/intake/fields";

export {
  booleanField,
  countField,
  entriesOf,
  fieldsOf,
  finiteNumberField,
  textField,
} from "@/app/intake/fields";
export type { Fields } from "@/app/intake/fields";

/** A whole number from `min` to `max`, both included. */
export function integerField(value: unknown, min: number, max: number): number | undefined {
  return typeof value === "number" && Number.isInteger(value) && value >= min && value <= max
    ? value
    : undefined;
}

/** One of the listed values. */
export function choiceField<T>(value: unknown, choices: readonly T[]): T | undefined {
  return choices.includes(value as T) ? (value as T) : undefined;
}

/** A list whose every entry is one of `choices` (any text when none are given); a copy. */
export function textListField(value: unknown, choices?: readonly string[]): string[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const usable = value.every((entry) =>
    choices ? choices.includes(entry as string) : typeof entry === "string",
  );
  return usable ? [...(value as string[])] : undefined;
}

/** A copy of a JSON object's fields (a `__proto__` key stays plain data); undefined for anything else. */
export function objectField(value: unknown): Record<string, unknown> | undefined {
  const fields = fieldsOf(value);
  return fields ? { ...fields } : undefined;
}

/** The JSON value of a stored text; undefined for no text or one that is not JSON. */
export function storedJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** A stored decimal text of a whole number ("12", "-5"); undefined for anything else ("2.5", "1e3"). */
export function storedInteger(text: string | null): number | undefined {
  if (text === null || !/^-?\d{1,15}$/.test(text.trim())) return undefined;
  return Number(text.trim());
}
