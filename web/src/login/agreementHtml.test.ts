import DOMPurify from "dompurify";
import { describe, expect, it } from "vitest";
import { sanitizeAgreement } from "./agreementHtml";

const parse = (html: string) => {
  const box = document.createElement("div");
  box.innerHTML = sanitizeAgreement(html);
  return box;
};

describe("sanitizeAgreement", () => {
  it("keeps formatting and lists", () => {
    const box = parse(
      "<h2>Terms</h2><p><b>Bold</b> <i>it</i> <em>em</em></p><ol><li>one</li></ol><ul><li>two</li></ul>",
    );
    expect([...box.querySelectorAll("h2, b, i, em, ol, ul, li")].map((el) => el.tagName)).toEqual([
      "H2",
      "B",
      "I",
      "EM",
      "OL",
      "LI",
      "UL",
      "LI",
    ]);
    expect(box.textContent).toBe("TermsBold it emonetwo");
  });

  it.each([
    ["a script", "<p>ok</p><script>alert(1)</script>", "script"],
    ["an event attribute", '<p onclick="alert(1)">ok</p>', "[onclick]"],
    ["an image error handler", '<img src="x" onerror="alert(1)">', "[onerror]"],
    ["a style sheet", "<style>body{display:none}</style><p>ok</p>", "style"],
    ["an inline style", '<p style="position:fixed;inset:0">ok</p>', "[style]"],
    ["a form", '<form action="http://evil.test"><p>ok</p></form>', "form"],
    [
      "form controls",
      '<input name="a"><button>Go</button><select><option>x</option></select><textarea>t</textarea>',
      "input, button, select, option, textarea",
    ],
    ["a frame", '<iframe src="http://evil.test"></iframe>', "iframe"],
  ])("removes %s", (_name, html, selector) => {
    expect(parse(html).querySelector(selector)).toBeNull();
  });

  it("makes links open outside the application window", () => {
    const link = parse('<a href="https://example.test/terms" target="_self">terms</a>').querySelector("a")!;
    expect(link.getAttribute("href")).toBe("https://example.test/terms");
    expect(link.getAttribute("target")).toBe("_blank");
    expect(link.getAttribute("rel")).toBe("noopener noreferrer");
  });

  it("drops script links", () => {
    expect(parse('<a href="javascript:alert(1)">x</a>').querySelector("a")!.hasAttribute("href")).toBe(false);
  });

  it("leaves the shared sanitiser's defaults alone", () => {
    expect(DOMPurify.sanitize('<a href="https://example.test">x</a>')).toBe(
      '<a href="https://example.test">x</a>',
    );
  });
});
