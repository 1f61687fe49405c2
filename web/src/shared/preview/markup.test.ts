import DOMPurify from "dompurify";
import { describe, expect, test } from "vitest";
import { cleanHtml, cleanParts, markdownPartsOnPage, type MarkupSteps } from "./markup";
import { applyStep, frameDocument } from "./markupFrame";

/** The document the steps build, as markup. */
async function built(steps: MarkupSteps): Promise<string> {
  const root = document.createElement("div");
  const open: Element[] = [root];
  for await (const step of steps) applyStep(step, open);
  return root.innerHTML;
}

const renderMarkdown = async (text: string) => built(cleanParts(await markdownPartsOnPage(text)));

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
    expect(await built(cleanParts([hostile]))).not.toMatch(forbidden);
    expect(await built(cleanHtml(hostile))).not.toMatch(forbidden);
  });

  test("Markdown with embedded HTML is cleaned too", async () => {
    const html = await renderMarkdown('# T\n\n<img src=x onerror="alert(1)"><script>alert(2)</script>');
    expect(html).toContain("<h1>T</h1>");
    expect(html).not.toMatch(/onerror|<script/);
  });

  test("the frame document is empty, sends links to a new browsing context and follows the theme", () => {
    const doc = new DOMParser().parseFromString(frameDocument(true), "text/html");
    expect(doc.querySelector("base")?.getAttribute("target")).toBe("_blank");
    expect(doc.querySelector("style")?.textContent).toContain("color-scheme:dark");
    expect(doc.body.childNodes).toHaveLength(0);
  });
});

describe("HTML cleaned in parts", () => {
  const nested = (depth: number, inner: string): string =>
    depth === 0 ? inner : `<div class="level${depth}" onclick="x()">${nested(depth - 1, inner)}</div>`;
  const paragraphs = Array.from(
    { length: 60 },
    (_, i) => `<p id="p${i}">para ${i} &amp; <b>more</b></p>`,
  ).join("\n");

  test.each([
    ["a flat page", `<html><head><title>t</title></head><body>${paragraphs}</body></html>`],
    ["deep containers and a list", nested(4, `<ul>${paragraphs.replaceAll("p>", "li>")}</ul>${paragraphs}`)],
    [
      "a table and a figure left whole",
      `<table><tr><td>${paragraphs}</td></tr></table><svg><g>${"<a>x</a>".repeat(200)}</g></svg>`,
    ],
  ])("%s comes out as the cleaner gives it whole", async (_, html) => {
    expect(await built(cleanHtml(html, 256))).toBe(DOMPurify.sanitize(html));
  });

  test("hostile markup deep in long containers is cleaned too", async () => {
    const html = nested(
      3,
      `${paragraphs}<img src=x onerror="alert(1)"><script>alert(2)</script><a href="javascript:x">y</a>`,
    );
    const clean = await built(cleanHtml(html, 256));
    expect(clean).toContain('<p id="p59">');
    expect(clean).not.toMatch(/onerror|onclick|<script|javascript:/);
  });
});
