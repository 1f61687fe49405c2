import DOMPurify from "dompurify";
import { describe, expect, it } from "vitest";
import { sanitizeSnippet } from "./snippetHtml";

const cellOf = (html: string) => {
  const cell = document.createElement("div");
  cell.innerHTML = html;
  return cell.innerHTML;
};

describe("snippet sanitising", () => {
  it.each([
    [
      "the highlight stays",
      "a <em>hit</em> and <mark>another</mark>",
      "a <em>hit</em> and <mark>another</mark>",
    ],
    ["attributes go", '<em class="x" style="color:red" onclick="alert(1)">hit</em>', "<em>hit</em>"],
    ["images and their handlers go", 'x<img src=x onerror="alert(1)">y', "xy"],
    ["styles go with their text", "<style>body{display:none}</style>text", "text"],
    ["links keep only their text", '<a href="javascript:alert(1)">link</a>', "link"],
    ["forms go, their text stays", '<form action="http://evil"><input name="p">send</form>', "send"],
    ["scripts go with their text", "<script>alert(1)</script>ok", "ok"],
    ["absent", undefined, ""],
  ])("%s", (_, html, expected) => {
    expect(sanitizeSnippet(html)).toBe(expected);
  });
});

describe("snippets that are already clean", () => {
  // Whatever skips the cleaning must show exactly what the cleaning would have left.
  it.each([
    "plain text",
    "a <em>hit</em> in <b>bold</b>, <strong>strong</strong>, <i>i</i>, <u>u</u>, <span>s</span>",
    "unclosed <em>highlight",
    "a stray </mark> end",
    "&lt;em&gt; written out &amp; &quot;quoted&quot; &#39;",
    "ünïcödé 年度报告 \u00a0 tabs\tand\nlines",
  ])("%j shows as the cleaning would show it", (html) => {
    const cleaned = DOMPurify.sanitize(html, {
      ALLOWED_TAGS: ["em", "mark", "b", "strong", "i", "u", "span"],
    });
    expect(cellOf(sanitizeSnippet(html))).toBe(cellOf(cleaned));
  });

  it.each([
    ["a tag with a space", "<em >x</em><img src=x onerror=alert(1)>", "<em>x</em>"],
    ["an upper-case tag with an attribute", '<EM onclick="x">x</EM>', "<em>x</em>"],
    [
      "a character reference outside the short list",
      "&#60;img src=x onerror=alert(1)&#62;<img src=x>",
      "&lt;img src=x onerror=alert(1)&gt;",
    ],
    ["a lone ampersand before a tag", "&<img src=x onerror=alert(1)>", "&amp;"],
  ])("%s still goes through the cleaning", (_, html, expected) => {
    expect(sanitizeSnippet(html)).toBe(expected);
  });
});
