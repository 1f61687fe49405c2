import { describe, expect, test } from "vitest";
import { codeLanguageFor } from "./codeLanguages";
import { mediaTypeFor } from "./mediaTypes";
import type { PreviewType } from "./types";
import { isFetchedType, previewExtension, previewTypeFor } from "./previewTypes";

const typeOfName = (name: string) => previewTypeFor(previewExtension(name));

describe("viewer choice by file name", () => {
  test.each([
    ["README", "text"],
    ["LICENSE", "text"],
    ["notes.TXT", "text"],
    ["subtitles.vtt", "text"],
    ["Makefile", "code"],
    ["Dockerfile", "code"],
    ["main.kt", "code"],
    ["setup.py", "code"],
    ["holiday.JPG", "image"],
    ["icon.svg", "image"],
    ["letter.doc", "office-docx"],
    ["report.docx", "office-docx"],
    ["table.csv", "office-excel"],
    ["slides.ppt", "office-pptx"],
    ["manual.pdf", "office-pdf"],
    ["guide.mdx", "markdown"],
    ["page.htm", "html"],
    ["tone.ogg", "video"],
    ["song.mp3", "video"],
    ["clip.webm", "video"],
    ["archive.zip", "unsupported"],
    ["trailing.", "unsupported"],
    ["archive.tar.gz", "unsupported"],
  ])("%s opens as %s", (name, type) => {
    expect(typeOfName(name)).toBe(type);
  });

  test.each([
    ["Makefile", "makefile"],
    ["a.b.C", "c"],
    ["name.", ""],
    [".gitignore", "gitignore"],
  ])("extension of %s is %j", (name, ext) => {
    expect(previewExtension(name)).toBe(ext);
  });

  test("only text-like types are fetched by the dialog", () => {
    const fetched: PreviewType[] = ["code", "text", "markdown", "html"];
    const others: PreviewType[] = ["image", "office-pdf", "video", "unsupported"];
    for (const type of [...others, ...fetched]) {
      expect(isFetchedType(type)).toBe(fetched.includes(type));
    }
  });
});

describe("code language and media type by extension", () => {
  test.each([
    ["kt", "kotlin"],
    ["h", "c"],
    ["hpp", "cpp"],
    ["cmd", "batch"],
    ["dockerfile", "dockerfile"],
    ["s", "asm"],
    ["unknown", "plaintext"],
  ])("%s is highlighted as %s", (ext, language) => {
    expect(codeLanguageFor(ext)).toBe(language);
  });

  test.each([
    ["webm", "video/webm"],
    ["ogg", "video/ogg"],
    ["oga", "audio/ogg"],
    ["m4a", "audio/mp4"],
    ["3gp", "video/3gpp"],
    ["txt", undefined],
  ])("%s plays as %s", (ext, type) => {
    expect(mediaTypeFor(ext)).toBe(type);
  });
});
