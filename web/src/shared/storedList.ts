// Small local-storage helpers shared by the history and preset stores.
//
// API:
//   makeTimeId(now?) -> "1712345678901_k3j9x0q2a"   creation time, "_", up to nine base-36 characters
//   parseStoredList<T>(text) -> T[]                  JSON text of a list; any other JSON value is empty;
//                                                    throws on text that is not JSON

export function makeTimeId(now: number = Date.now()): string {
  return `${now}_${Math.random().toString(36).slice(2, 11)}`;
}

export function parseStoredList<T>(text: string): T[] {
  const value: unknown = JSON.parse(text);
  return Array.isArray(value) ? (value as T[]) : [];
}
