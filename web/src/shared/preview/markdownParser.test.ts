// @vitest-environment node
import { Marked } from "marked";
import { describe, expect, test } from "vitest";
import { markdownParts } from "./markdownParser";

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
});
