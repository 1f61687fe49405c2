import { describe, expect, it } from "vitest";
import { readFileTime } from "./fileTime";

const NEW_YEAR_2024_FT = 133485408000000000;
/** The FILETIME of the last millisecond a Date holds (8.64e15 ms after 1970). */
const LAST_DATE_TICKS = (8_640_000_000_000_000n + 11_644_473_600_000n) * 10_000n;

describe("readFileTime", () => {
  it.each([
    ["a number", NEW_YEAR_2024_FT, Date.UTC(2024, 0, 1)],
    ["a text of digits", "133485408000009999", Date.UTC(2024, 0, 1)],
    ["zero", 0, Date.UTC(1601, 0, 1)],
    ["the last date a Date holds, as text", String(LAST_DATE_TICKS), 8.64e15],
  ])("reads %s", (_label, value, expectedMs) => {
    expect(readFileTime(value)?.getTime()).toBe(expectedMs);
  });

  it.each([
    ["negative", -10000],
    ["a negative text", "-10000"],
    ["a fraction", 1.5],
    ["past the last date", 1e20],
    ["a text past the last date", String(LAST_DATE_TICKS + 10_000n)],
    ["a word", "yesterday"],
    ["the empty text", ""],
    ["a boolean", true],
    ["null", null],
    ["a list", [NEW_YEAR_2024_FT]],
  ])("refuses %s", (_label, value) => {
    expect(readFileTime(value)).toBeNull();
  });
});
