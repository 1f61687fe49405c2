import { describe, expect, it } from "vitest";
import { transformQueryText } from "./queryText";

describe("transformQueryText", () => {
  it.each([
    ["", false, ""],
    ["   ", false, ""],
    ["report", false, "report"],
    ["  report  ", false, "report"],
    ["a b", false, "a<and>b"],
    ["a   b", false, "a<and>b"],
    ["a\n\tb", false, "a<and>b"],
    ["a\u3000b", false, "a<and>b"],
    ["a&b", false, "a<and>b"],
    ["a && b", false, "a<and><and><and><and>b"],
    ["a & b", false, "a<and><and><and>b"],
    ["a|b", false, "a<or>b"],
    ["!a", false, "<not>a"],
    ["(a)", false, "<left>a<right>"],
    ["!(report 2024)|summary", false, "<not><left>report<and>2024<right><or>summary"],
    ["x<and>y <", false, "x<and>y<and><"],
    ["  a|b  ", true, "  a|b  "],
    ["a & !b", true, "a & !b"],
  ])("%j (advanced %s) becomes %j", (input, advanced, expected) => {
    expect(transformQueryText(input, advanced)).toBe(expected);
  });
});
