// @vitest-environment node
import { afterEach, describe, expect, test, vi } from "vitest";
import { getHighlighter, highlightCode } from "./highlighter";

afterEach(() => vi.restoreAllMocks());

describe("code highlighting", () => {
  test("one highlighter serves every request, made once", async () => {
    const [first, second] = await Promise.all([getHighlighter(), getHighlighter()]);
    expect(first).not.toBeNull();
    expect(second).toBe(first);
  });

  test("a language outside the preloaded set is loaded on first need only", async () => {
    const highlighter = (await getHighlighter())!;
    const load = vi.spyOn(highlighter, "loadLanguage");
    const first = await highlightCode("fun main() = println(1)", "kotlin", false);
    await highlightCode("val x = 2", "kotlin", false);
    expect(load).toHaveBeenCalledTimes(1);
    expect(load).toHaveBeenCalledWith("kotlin");
    expect(first).toContain('class="shiki github-light"');
    expect(first).toMatch(/<span style="color:#[0-9A-F]{6}">fun<\/span>/i);
  });

  test.each([
    [false, "github-light"],
    [true, "github-dark"],
  ])("dark %s uses %s", async (dark, theme) => {
    expect(await highlightCode("const a = 1;", "javascript", dark)).toContain(`shiki ${theme}`);
  });

  test("text that cannot be highlighted shows as escaped text, never as markup", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    const html = await highlightCode("<b>x</b> & y", "no-such-language", false);
    expect(html).toBe("<pre><code>&lt;b&gt;x&lt;/b&gt; &amp; y</code></pre>");
    expect(console.warn).toHaveBeenCalledWith("Failed to load language no-such-language:", expect.anything());
    expect(console.error).toHaveBeenCalledWith("Shiki highlighting error:", expect.anything());
  });
});
