import { describe, expect, it } from "vitest";
import { sanitizeSnippet } from "./snippetHtml";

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
