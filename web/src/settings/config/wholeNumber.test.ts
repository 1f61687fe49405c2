import { describe, expect, it } from "vitest";
import { keptWholeNumber } from "./wholeNumber";

describe("whole-number fields", () => {
  it.each([
    [8443, 443, 8443],
    [1, 443, 1],
    [8443.5, 443, 443],
    [0.1, 1000, 1000],
    [Number.NaN, 80, 80],
    [Number.POSITIVE_INFINITY, 80, 80],
    [undefined, 80, 80],
    [null, 80, 80],
    ["8443", 80, 80],
  ])("%s after %s keeps %s", (value, previous, kept) => {
    expect(keptWholeNumber(value, previous)).toBe(kept);
  });
});
