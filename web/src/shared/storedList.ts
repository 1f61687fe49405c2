// The ids of the entries the history and preset stores keep in local storage.
//
// API:
//   makeTimeId(now?) -> "1712345678901_k3j9x0q2a"   creation time, "_", up to nine base-36 characters

export function makeTimeId(now: number = Date.now()): string {
  return `${now}_${Math.random().toString(36).slice(2, 11)}`;
}
