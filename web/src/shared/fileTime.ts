// Windows FILETIME, the server's time unit, and the one rule for which times the client takes:
// a whole, non-negative tick count whose date a JS Date can hold. Every reader of a time (reply
// rows, the stored content-search condition, the page address, the formatters) asks here.
//
// API:
//   fileTimeToDate(ft: number | string): Date        ticks -> date (exact, via BigInt); a fraction throws
//   dateToFileTime(date: Date): number                date -> ticks (as a JSON number)
//   isFileTime(value): value is number                a usable FILETIME number
//   readFileTime(value: unknown): Date | null         a usable FILETIME number or text of digits, as a date
//   isUsableDate(value): value is Date                a Date whose time is a number (not "Invalid Date")
//   timeMsField(value): number | undefined            milliseconds since 1970 that make a date

/** Milliseconds from 1970-01-01 UTC to 1601-01-01 UTC. */
export const FILETIME_EPOCH_OFFSET_MS = -11644473600000n;
/** FILETIME ticks are 100 ns. */
export const FILETIME_TICKS_PER_MS = 10000n;
/** The last millisecond a JS Date holds, after 1970. */
const MAX_DATE_MS = 8_640_000_000_000_000n;
/** The largest FILETIME whose date a JS Date can hold. */
const MAX_FILETIME_TICKS = (MAX_DATE_MS - FILETIME_EPOCH_OFFSET_MS) * FILETIME_TICKS_PER_MS;
const MAX_FILETIME = Number(MAX_FILETIME_TICKS);

export function fileTimeToDate(fileTime: number | string): Date {
  // BigInt of the decimal text keeps every tick until the division; "" reads as 0.
  const ticks = BigInt(String(fileTime));
  return new Date(Number(ticks / FILETIME_TICKS_PER_MS + FILETIME_EPOCH_OFFSET_MS));
}

export function dateToFileTime(date: Date): number {
  return Number((BigInt(date.getTime()) - FILETIME_EPOCH_OFFSET_MS) * FILETIME_TICKS_PER_MS);
}

export function isFileTime(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= 0 && value <= MAX_FILETIME;
}

const DIGITS = /^\d+$/;

export function readFileTime(value: unknown): Date | null {
  if (isFileTime(value)) return fileTimeToDate(value);
  if (typeof value !== "string" || !DIGITS.test(value)) return null;
  return BigInt(value) <= MAX_FILETIME_TICKS ? fileTimeToDate(value) : null;
}

export function isUsableDate(value: unknown): value is Date {
  return value instanceof Date && !Number.isNaN(value.getTime());
}

/** Milliseconds since 1970 (as stored times are kept) that a Date can hold; undefined otherwise. */
export function timeMsField(value: unknown): number | undefined {
  return typeof value === "number" && Number.isInteger(value) && Math.abs(value) <= Number(MAX_DATE_MS)
    ? value
    : undefined;
}
