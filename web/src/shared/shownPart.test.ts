import { describe, expect, it } from "vitest";
import { shownPart } from "./shownPart";

describe("shownPart", () => {
  it.each([
    [0, 0, 0],
    [3, 3, 0],
    [4, 3, 1],
    [100_000, 3, 99_997],
  ])("of %i entries draws %i and counts %i more", (length, shown, hidden) => {
    const list = Array.from({ length }, (_, i) => i);
    const part = shownPart(list, 3);
    expect(part.shown).toEqual(list.slice(0, shown));
    expect(part.hidden).toBe(hidden);
    expect(list).toHaveLength(length);
  });
});
