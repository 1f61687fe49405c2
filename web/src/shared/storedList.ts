// Small local-storage helpers shared by the history and preset stores.
//
// API:
//   makeTimeId(now?) -> "1712345678901_k3j9x0q2a"   creation time, "_", up to nine base-36 characters
//   parseStoredList(text, isElement) -> T[]          JSON text of a list, keeping the elements of the
//                                                    right shape; any other JSON value is empty;
//                                                    throws on text that is not JSON
//   isPlainObject(value)                             an object that is not a list

export function makeTimeId(now: number = Date.now()): string {
  return `${now}_${Math.random().toString(36).slice(2, 11)}`;
}

// One damaged element (hand-edited, or written by another version) is skipped: the list it sits in
// still lists, records and applies the rest.
export function parseStoredList<T>(text: string, isElement: (value: unknown) => value is T): T[] {
  const value: unknown = JSON.parse(text);
  return Array.isArray(value) ? value.filter(isElement) : [];
}

export const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
