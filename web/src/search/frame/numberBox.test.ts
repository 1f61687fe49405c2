import { describe, expect, it } from "vitest";
import { acceptNumber, readWholeNumber, type NumberBoxRule } from "./numberBox";

const count: NumberBoxRule = { min: 1, max: 10, whole: true };
const bound: NumberBoxRule = { min: 0, emptyAllowed: true };

describe("number boxes", () => {
  it.each([
    ["a whole number in range", 4, count, 4],
    ["the bounds themselves", 10, count, 10],
    ["an emptied box", null, count, undefined],
    ["a value below the range", 0, count, undefined],
    ["a value above the range", 11, count, undefined],
    ["a fraction in a whole-number box", 2.5, count, undefined],
    ["an emptied open bound, as none", null, bound, null],
    ["a fraction where fractions are fine", 1.5, bound, 1.5],
    ["a negative bound", -1, bound, undefined],
  ] as const)("take %s as %s", (_label, input, rule, taken) => {
    expect(acceptNumber(input, rule)).toBe(taken);
  });

  it.each([
    ["7", 7],
    ["null", 3],
    ["abc", 3],
    ["", 3],
    [null, 3],
    ["12abc", 3],
    ["2.5", 3],
    ["0", 3],
    ["11", 3],
  ])("read the stored text %j as %d", (text, expected) => {
    expect(readWholeNumber(text, count, 3)).toBe(expected);
  });
});
