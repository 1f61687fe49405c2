import { afterEach, describe, expect, test } from "vitest";
import { keepFrameClean } from "./keepFrameClean";

let stop: (() => void) | undefined;
afterEach(() => stop?.());

/** A body kept clean, and a way to add markup to it the way a viewer does, then see the result. */
function cleanBody() {
  const body = document.createElement("div");
  document.body.replaceChildren(body);
  stop = keepFrameClean(body);
  return {
    body,
    /** The observer answers in a microtask; a zero timer lets every one of them run. */
    settled: () => new Promise((done) => setTimeout(done)),
    async add(html: string): Promise<Element> {
      const holder = document.createElement("div");
      holder.innerHTML = html;
      body.append(holder);
      await this.settled();
      return holder;
    },
  };
}

describe("a viewer's output in its frame", () => {
  test.each([
    ["an event handler", '<img src="blob:x" onerror="alert(1)">', "img", "onerror", null],
    ["a script link", '<a href="javascript:alert(1)">x</a>', "a", "href", null],
    ["a data link", '<a href="data:text/html,<script>alert(1)</script>">x</a>', "a", "href", null],
    [
      "a web link, sent to a window of its own",
      '<a href="http://127.0.0.1/x">x</a>',
      "a",
      "target",
      "_blank",
    ],
    [
      "a web link, without its opener",
      '<a href="http://127.0.0.1/x">x</a>',
      "a",
      "rel",
      "noopener noreferrer",
    ],
    ["a link within the document, kept in it", '<a href="#part">x</a>', "a", "target", null],
    ["a blob picture, kept", '<img src="blob:http://127.0.0.1/1">', "img", "src", "blob:http://127.0.0.1/1"],
  ])("%s", async (_, html, selector, attribute, expected) => {
    const holder = await cleanBody().add(html);
    expect(holder.querySelector(selector)?.getAttribute(attribute)).toBe(expected);
  });

  test("scripts, frames and page-wide markup are dropped; the document's text stays", async () => {
    const holder = await cleanBody().add(
      '<p>text</p><script>alert(1)</script><iframe src="about:blank"></iframe><meta http-equiv="refresh" content="0">',
    );
    expect(holder.innerHTML).toBe("<p>text</p>");
  });

  test("a script added on its own is removed", async () => {
    const clean = cleanBody();
    clean.body.append(document.createElement("script"));
    await clean.settled();
    expect(clean.body.children).toHaveLength(0);
  });

  test("markup pinned over the document is laid out with it instead", async () => {
    const holder = await cleanBody().add('<div style="position:fixed;inset:0;color:red">cover</div>');
    const cover = holder.firstElementChild as HTMLElement;
    expect(cover.style.position).toBe("");
    expect(cover.style.color).toBe("red");
  });

  test("an address changed after the element was added is cleaned too", async () => {
    const clean = cleanBody();
    const link = (await clean.add('<a href="http://127.0.0.1/x">x</a>')).querySelector("a")!;
    link.setAttribute("href", "javascript:alert(1)");
    await clean.settled();
    expect(link.hasAttribute("href")).toBe(false);
  });
});
