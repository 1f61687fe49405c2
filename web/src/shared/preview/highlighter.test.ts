// @vitest-environment node
import { afterEach, describe, expect, test, vi } from "vitest";
import { getHighlighter } from "./highlighter";
import type { HighlightColours, PlainToken } from "./highlightProtocol";
import { highlightInSlices } from "./slicedHighlight";

afterEach(() => vi.restoreAllMocks());

/** Highlights `lines` in slices of about `sliceMs`, collecting every slice. */
async function highlightLines(lines: string[], language: string, dark = false, sliceMs?: number) {
  const slices: { first: number; tokens: PlainToken[][]; colours: HighlightColours }[] = [];
  const highlighted = await highlightInSlices({
    count: lines.length,
    rowText: (row) => lines[row],
    language,
    dark,
    isCurrent: () => true,
    onSlice: (first, tokens, colours) => slices.push({ first, tokens, colours }),
    sliceMs,
  });
  const rows = slices.flatMap((slice) => slice.tokens);
  return { highlighted, slices, rows };
}

describe("code highlighting", () => {
  test("one highlighter serves every request, made once", async () => {
    const [first, second] = await Promise.all([getHighlighter(), getHighlighter()]);
    expect(first).not.toBeNull();
    expect(second).toBe(first);
  });

  test("a language outside the preloaded set is loaded on first need only", async () => {
    const highlighter = (await getHighlighter())!;
    const load = vi.spyOn(highlighter, "loadLanguage");
    const first = await highlightLines(["fun main() = println(1)"], "kotlin");
    await highlightLines(["val x = 2"], "kotlin");
    expect(load).toHaveBeenCalledTimes(1);
    expect(load).toHaveBeenCalledWith("kotlin");
    const keyword = first.rows[0].find((token) => token.content === "fun")!;
    expect(keyword.color).toMatch(/^#[0-9A-F]{6}$/i);
    expect(keyword.color).not.toBe(first.slices[0].colours.fg);
  });

  test.each([
    [false, "github-light"],
    [true, "github-dark"],
  ])("dark %s uses %s", async (dark, theme) => {
    const { slices } = await highlightLines(["const a = 1;"], "javascript", dark);
    expect(slices[0].colours.theme).toBe(theme);
  });

  test("slices carry the grammar on: a comment opened in one slice colours rows of the next", async () => {
    const lines = [
      "/*",
      ...Array.from({ length: 300 }, (_, i) => `const inComment${i} = ${i};`),
      "*/",
      "const after = 1;",
    ];
    const { slices, rows } = await highlightLines(lines, "javascript", false, 0.01);
    expect(slices.length).toBeGreaterThan(2);
    expect(slices.map((slice) => slice.first)).toEqual(
      slices.map((_, i) => slices.slice(0, i).reduce((sum, slice) => sum + slice.tokens.length, 0)),
    );
    expect(rows).toHaveLength(lines.length);
    const commentColour = rows[0][0].color;
    expect(rows[250].map((token) => token.color)).toEqual([commentColour]);
    expect(rows.at(-1)!.some((token) => token.color !== commentColour)).toBe(true);
  });

  test("a language that cannot be loaded fails the highlighting, so the text stays unhighlighted", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await expect(highlightLines(["<b>x</b> & y"], "no-such-language")).rejects.toThrow();
    expect(console.warn).toHaveBeenCalledWith("Failed to load language no-such-language:", expect.anything());
  });

  test("work for a text no longer shown stops at the next slice", async () => {
    let current = true;
    const slices: number[] = [];
    await highlightInSlices({
      count: 500,
      rowText: (row) => `let v${row} = ${row};`,
      language: "javascript",
      dark: false,
      isCurrent: () => current,
      onSlice: (first) => {
        slices.push(first);
        current = false;
      },
    });
    expect(slices).toEqual([0]);
  });
});
