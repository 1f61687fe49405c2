// Readers for single fields of a server reply. Each answers the value when it has the type the wire
// promises and `undefined` otherwise, so that a field of the wrong type reads exactly like a missing
// one and no caller ever sees a value it did not check.

export type Fields = Readonly<Record<string, unknown>>;

/** The fields of a JSON object; null for anything else (null, arrays, texts, numbers). */
export function fieldsOf(value: unknown): Fields | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Fields) : null;
}

export function textField(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

export function booleanField(value: unknown): boolean | undefined {
  return typeof value === "boolean" ? value : undefined;
}

export function finiteNumberField(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** A count: a whole number of zero or more. */
export function countField(value: unknown): number | undefined {
  return typeof value === "number" && Number.isInteger(value) && value >= 0 ? value : undefined;
}

/** The usable entries of a list, in order: `read` answers null for an entry that cannot be used.
 * `limit` bounds how many entries are looked at, so that an oversized list costs no more than the
 * part of it that is wanted. Not a list: undefined. */
export function entriesOf<T>(
  value: unknown,
  read: (entry: unknown) => T | null,
  limit = Infinity,
): T[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const kept: T[] = [];
  const end = Math.min(value.length, limit);
  for (let i = 0; i < end; i++) {
    const entry = read(value[i]);
    if (entry !== null) kept.push(entry);
  }
  return kept;
}

/** Whether an object holds no key but `own`: a reply that lacks what an endpoint is for may still be
 * that endpoint's own (the wire reads a missing list as empty), but one that carries anything else
 * instead (an `error`, a `message`, a gateway's own fields) is not the endpoint's answer. */
export function holdsOnly(fields: Fields, own: readonly string[]): boolean {
  return Object.keys(fields).every((key) => own.includes(key));
}

/** A list whose every entry `read` can use, in order; null when it is not a list or any entry is
 * unusable: a list that goes back to the server whole is either read whole or not at all. */
export function wholeListOf<T>(value: unknown, read: (entry: unknown) => T | null): T[] | null {
  if (!Array.isArray(value)) return null;
  const kept: T[] = new Array<T>(value.length);
  for (let i = 0; i < value.length; i++) {
    const entry = read(value[i]);
    if (entry === null) return null;
    kept[i] = entry;
  }
  return kept;
}
