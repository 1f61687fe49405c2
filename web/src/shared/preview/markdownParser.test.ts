// @vitest-environment node
import { Lexer, Marked } from "marked";
import { readFileSync } from "node:fs";
import { describe, expect, test, vi } from "vitest";
import { markdownPartStream, markdownParts } from "./markdownParser";

const plain = (text: string) => new Marked().parse(text, { async: false });

describe("Markdown rendered in parts", () => {
  test.each([
    ["links of the common form", "[`abc1234`](https://h/c/abc) - **doc**: x [#1](https://h/p/1)\n"],
    [
      "links with titles, nested brackets and parentheses",
      '[a [b] c](u "t") [x](<a b>) [y](f(1)) ![i](p.png)\n',
    ],
    ["links with odd code spans and escapes", "[``a]``](u) [`a`b`](u) [a\\]](u) [a\nb](u) [](u) [a]()\n"],
    ["text that only looks like a link", "[a] (u) [a](u b c [a](u [a](b) c](d)\n"],
    ["reference links defined later", "see [x] and [y][x]\n\n[x]: https://h/x\n"],
    ["underlined headings and their look-alikes", "Title\n=====\n\nPara\nmore\n---\n\na\n\n---\n\nb\n- c\n"],
    [
      "rules, quotes, fences and tables",
      "***\n> q\n> r\n\n```js\nx\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n",
    ],
  ])("%s render as the library renders them", (_, text) => {
    expect(markdownParts(text).join("")).toBe(plain(text));
  });

  test("a long document comes in parts, numbered on, and never cut inside raw HTML", () => {
    const list = Array.from({ length: 400 }, (_, i) => `${i + 1}. item [${i}](u/${i})`).join("\n");
    const details = `<details>\n\n${"para\n\n".repeat(300)}</details>`;
    const text = `# Head\n\n${list}\n\n${details}\n\nlast line\n`;
    const parts = markdownParts(text, 2048);
    expect(parts.length).toBeGreaterThan(4);
    expect(parts.join("").replace(/<\/ol>\n<ol start="\d+">\n/g, "")).toBe(plain(text));
    expect(parts.filter((part) => part.includes("<details>"))).toHaveLength(1);
    expect(parts.find((part) => part.includes("<details>"))).toContain("</details>");
  });

  // Lexed a chunk at a time, split where a heading follows a blank line: blocks that a blank line
  // does not end must not be cut there. Parts are made unlimited here, so the join is exact.
  const joinedInChunks = (text: string, chunkChars: number) => markdownParts(text, 1e12, chunkChars).join("");

  test.each([
    [
      "fences holding headings",
      "```sh\n# one\n\n# two\n```\n\n# a\n\n~~~~\n# b\n\n~~~\n\n# c\n~~~~~\n\n# d\n",
    ],
    ["a fence left open", "```\n# open\n\n# to the end\n"],
    ["a comment holding headings", "<!-- a\n\n# inside\n\n-->\n\n# after\n"],
    ["raw blocks holding headings", "<pre>\nx\n\n# in\n</PRE>\n\n# a\n\n<script>\n\n# s\n</script>\n\n# b\n"],
    [
      "declarations holding headings",
      "<?php\n\n# x\n?>\n\n# a\n\n<![CDATA[\n\n# y\n]]>\n\n# b\n\n<!X\n\n# z\n>\n\n# c\n",
    ],
    [
      "lists, quotes, code, tables before headings",
      "- a\n\n- b\n\n# h\n\n> q\n\n# i\n\n    code\n\n# j\n\n| a |\n|---|\n| 1 |\n\n# k\n",
    ],
    [
      "definitions after their use",
      "see [x] and [constructor]\n\n# h\n\n[x]: https://h/x\n\n# i\n\n[constructor]: /c\n",
    ],
    ["a definition in a list item after its use", "see [y]\n\n# j\n\n- item\n\n  [y]: /y\n"],
    [
      "a definition in a quoted list, its label on two lines",
      "see [z label]\n\n# k\n\n> 1. [z\n>    label]: /z\n",
    ],
    [
      "an open link and raw HTML across headings",
      '<a id="v1"></a>\n\n## v1 <a href="x">\n\n# h [l](u)\n\ntext</a>\n\n# k\n',
    ],
    [
      "carriage returns and heading look-alikes",
      "T\r\n=\r\n\r\n# h\r\n\r\n#\r\n\r\n#no\r\n\r\n####### 7\r\n",
    ],
  ])("%s render as the library renders the whole", (_, text) => {
    for (const chunkChars of [1, 8, 30]) expect(joinedInChunks(text, chunkChars)).toBe(plain(text));
  });

  test.each([
    ["a manual with reference links", "/usr/share/doc/nodejs/api/cli.md"],
    ["a changelog", "/usr/share/doc/nodejs/changelogs/CHANGELOG_V5.md"],
  ])("%s from the system renders as the library renders it", (_, file) => {
    const text = readFileSync(file, "utf8");
    expect(joinedInChunks(text, 2048)).toBe(plain(text));
  });

  test("the first part is made from the document's beginning alone", () => {
    const section = (n: number) =>
      `## Section ${n}\n\n${"A line of [text](u), *emphasis* and `Error [ERR_X]: m`.\n".repeat(40)}\n`;
    const text = Array.from({ length: 200 }, (_, n) => section(n)).join("");
    const lexed = vi.spyOn(Lexer.prototype, "blockTokens");
    const first = markdownPartStream(text, 1024, 1024).next().value;
    expect(first).toContain("<h2>Section 0</h2>");
    const longest = Math.max(...lexed.mock.calls.map(([src]) => src.length));
    expect(longest).toBeLessThan(text.length / 10);
    lexed.mockRestore();
  });
});
