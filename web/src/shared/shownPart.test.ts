import { describe, expect, it } from "vitest";
import { shownLines, shownPart } from "./shownPart";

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

describe("shownLines", () => {
  const lines = (count: number) => Array.from({ length: count }, (_, i) => `D${i}:`).join("\n");

  it.each([
    ["", "", 0],
    ["C:", "C:", 0],
    ["C:\nD:\nE:", "C:\nD:\nE:", 0],
    ["C:\nD:\nE:\nF:", "C:\nD:\nE:", 1],
    ["C:\r\nD:\r\nE:\r\nF:\r\n", "C:\r\nD:\r\nE:", 2],
    ["\n\n\n\n", "\n\n", 2],
    [lines(100_000), lines(3), 99_997],
  ])("of %j shows %j and counts %i lines more, keeping the text whole", (text, shown, hidden) => {
    const part = shownLines(text, 3);
    expect([part.shown, part.hidden]).toEqual([shown, hidden]);
    expect(part.shown + part.rest).toBe(text);
  });
});
