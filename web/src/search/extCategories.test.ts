import { describe, expect, it } from "vitest";
import { EXT_CATEGORIES, EXT_CATEGORY_ORDER, categoryOfExtensions } from "./extCategories";

describe("EXT_CATEGORIES", () => {
  it.each([
    ["audio", 40, "aac", "wma"],
    ["compressed", 43, "7z", "zip"],
    ["document", 69, "asm", "xsl"],
    ["executable", 9, "bat", "vbs"],
    ["image", 34, "ani", "wmf"],
    ["video", 75, "3g2", "wvx"],
  ] as const)("%s holds %i extensions from %s to %s", (name, count, first, last) => {
    const list = EXT_CATEGORIES[name];
    expect(list).toHaveLength(count);
    expect(list[0]).toBe(first);
    expect(list[list.length - 1]).toBe(last);
    expect(new Set(list).size).toBe(count);
    for (const ext of list) expect(ext).toMatch(/^[a-z0-9]+$/);
  });

  it("lists the thirty rar volumes as two-digit entries between jar and rar", () => {
    const list: readonly string[] = EXT_CATEGORIES.compressed;
    expect(list.slice(list.indexOf("jar") + 1, list.indexOf("rar"))).toEqual(
      Array.from({ length: 30 }, (_, i) => `r${String(i).padStart(2, "0")}`),
    );
  });

  it("keeps ps1 in both document (after pptx) and executable", () => {
    const doc: readonly string[] = EXT_CATEGORIES.document;
    expect(doc[doc.indexOf("pptx") + 1]).toBe("ps1");
    expect(EXT_CATEGORIES.executable).toContain("ps1");
  });

  it("orders the categories for the choice", () => {
    expect(EXT_CATEGORY_ORDER).toEqual(["audio", "compressed", "document", "executable", "image", "video"]);
  });
});

describe("categoryOfExtensions", () => {
  const video = [...EXT_CATEGORIES.video];
  it.each([
    ["the video list reversed", [...video].reverse(), "video"],
    ["74 of the video extensions", video.slice(1), null],
    ["the video list with one entry replaced", [...video.slice(1), "png"], null],
    ["the executable list", [...EXT_CATEGORIES.executable], "executable"],
    ["a single extension", ["ps1"], null],
  ])("%s gives %s", (_label, exts, expected) => {
    expect(categoryOfExtensions(exts)).toBe(expected);
  });
});
