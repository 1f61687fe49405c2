import { describe, expect, test } from "vitest";
import { frameDocument, renderMarkdown, sanitizeHtml } from "./markup";

describe("markup of previewed files", () => {
  test("Markdown renders GitHub-flavoured tables and keeps single line breaks", async () => {
    const html = await renderMarkdown("| a | b |\n|---|---|\n| 1 | 2 |\n\nline one\nline two");
    expect(html).toContain("<table>");
    expect(html).toContain("<td>2</td>");
    expect(html).toContain("line one\nline two");
    expect(html).not.toContain("<br>");
  });

  test.each([
    ["script element", "<p>hi</p><script>alert(1)</script>", /<script/],
    ["event handler", '<img src="x" onerror="alert(1)">', /onerror/],
    ["script link", '<a href="javascript:alert(1)">x</a>', /javascript:/],
  ])("HTML loses its %s", async (_, hostile, forbidden) => {
    expect(await sanitizeHtml(hostile)).not.toMatch(forbidden);
  });

  test("Markdown with embedded HTML is cleaned too", async () => {
    const html = await renderMarkdown('# T\n\n<img src=x onerror="alert(1)"><script>alert(2)</script>');
    expect(html).toContain("<h1>T</h1>");
    expect(html).not.toMatch(/onerror|<script/);
  });

  test("the frame document sends links to a new browsing context and follows the theme", () => {
    const doc = new DOMParser().parseFromString(frameDocument("<a href='/x'>x</a>", true), "text/html");
    expect(doc.querySelector("base")?.getAttribute("target")).toBe("_blank");
    expect(doc.querySelector("style")?.textContent).toContain("color-scheme:dark");
    expect(doc.body.querySelector("a")?.getAttribute("href")).toBe("/x");
  });
});
