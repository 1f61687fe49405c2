import { describe, expect, it } from "vitest";
import { FONT_SIZE_BOUNDS, PAGE_SIZE_BOUNDS, ROW_HEIGHT_BOUNDS, clampLayoutValue } from "./layoutPrefs";

describe("clampLayoutValue", () => {
  it.each([
    ["page size", PAGE_SIZE_BOUNDS, "abc", 10],
    ["page size", PAGE_SIZE_BOUNDS, 5000, 1000],
    ["page size", PAGE_SIZE_BOUNDS, "0", 10],
    ["page size", PAGE_SIZE_BOUNDS, -5, 1],
    ["page size", PAGE_SIZE_BOUNDS, "37.9", 37],
    ["page size", PAGE_SIZE_BOUNDS, 50, 50],
    ["font size", FONT_SIZE_BOUNDS, "x", 14],
    ["font size", FONT_SIZE_BOUNDS, 4, 8],
    ["font size", FONT_SIZE_BOUNDS, 99, 30],
    ["row height", ROW_HEIGHT_BOUNDS, "", 40],
    ["row height", ROW_HEIGHT_BOUNDS, 5, 10],
    ["row height", ROW_HEIGHT_BOUNDS, 250, 100],
  ])("%s %j becomes %i", (_label, bounds, value, expected) => {
    expect(clampLayoutValue(value, bounds)).toBe(expected);
  });
});
