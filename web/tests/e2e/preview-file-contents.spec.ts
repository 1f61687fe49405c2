// Previews of files as real servers hold them: text in its own encoding and line ends, pictures too
// large to draw, and a clip cut short. Each file is made here and served by the fake server.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { DEFAULT_TOKEN } from "../fake-server/server";
import { PREVIEW_FIXTURE_DIR, addServedFile } from "../fake-server/endpoints/preview-files";
import { PREVIEW_PAGE_PATH } from "./harness/preview-site";
import type { FileInfo } from "../../src/shared/preview";
import { test, expect } from "./support/fixtures";

const bytes = (...values: number[]) => Uint8Array.from(values);
const concat = (...parts: Uint8Array[]) => Uint8Array.from(parts.flatMap((part) => [...part]));
const utf8 = (text: string) => new TextEncoder().encode(text);
const utf16 = (text: string, littleEndian: boolean) =>
  concat(
    littleEndian ? bytes(0xff, 0xfe) : bytes(0xfe, 0xff),
    Uint8Array.from(
      [...text].flatMap((char) => {
        const code = char.charCodeAt(0);
        return littleEndian ? [code & 0xff, code >> 8] : [code >> 8, code & 0xff];
      }),
    ),
  );
/** "café crème" in Latin-1. */
const LATIN1 = bytes(0x63, 0x61, 0x66, 0xe9, 0x20, 0x63, 0x72, 0xe8, 0x6d, 0x65);
/** "中文文件" in GB18030. */
const GB18030 = bytes(0xd6, 0xd0, 0xce, 0xc4, 0xce, 0xc4, 0xbc, 0xfe);
/** "日本語" in Shift-JIS. */
const SHIFT_JIS = bytes(0x93, 0xfa, 0x96, 0x7b, 0x8c, 0xea);

/** An SVG of about `size` bytes of small shapes, as a drawing program exports a detailed plan. */
function svgOf(size: number): string {
  const shape = '<rect x="10" y="20" width="30" height="40" fill="#3a7"/>';
  return `<svg xmlns="http://www.w3.org/2000/svg">${shape.repeat(Math.ceil(size / shape.length))}</svg>`;
}

const MEGABYTE = 1024 * 1024;

interface Case {
  name: string;
  body: string | Uint8Array;
  contentType?: string;
  locale?: "en" | "zh";
  /** The size the row gives, when not the body's own. */
  rowSize?: number | "none";
  check(page: Page): Promise<void>;
}

const content = (page: Page) => page.locator(".preview-content");
/** The rows a text view shows, one a line. */
const shownRows = (page: Page) =>
  content(page)
    .locator("pre.text-content")
    .evaluate((pre) => pre.textContent!.split("\n"));

const showsText = (text: string) => async (page: Page) => {
  await expect.poll(() => shownRows(page)).toEqual([text]);
};

const showsRows = (rows: string[]) => async (page: Page) => {
  await expect.poll(() => shownRows(page)).toEqual(rows);
};

/** The notice that a picture is too large, with its download button, and no picture drawn. */
const tooLarge = (title: string, button: string) => async (page: Page) => {
  const notice = content(page).locator(".unsupported-notice");
  await expect(notice).toContainText(title);
  await expect(notice.locator(".notice-download")).toHaveText(button);
  await expect(content(page).locator("img")).toHaveCount(0);
};

const failed = async (page: Page) => {
  const notice = content(page).locator(".error-notice");
  await expect(notice).toContainText("Preview failed");
  await expect(notice.locator(".notice-download")).toHaveText("Download File");
};

const CASES: Case[] = [
  { name: "utf16le.txt", body: utf16("love 爱 €", true), check: showsText("love 爱 €") },
  { name: "utf16be.txt", body: utf16("love 爱 €", false), check: showsText("love 爱 €") },
  { name: "utf8-mark.txt", body: concat(bytes(0xef, 0xbb, 0xbf), utf8("grüße")), check: showsText("grüße") },
  {
    name: "latin1.txt",
    body: LATIN1,
    contentType: "text/plain; charset=ISO-8859-1",
    locale: "zh",
    check: showsText("café crème"),
  },
  {
    name: "shift-jis.txt",
    body: SHIFT_JIS,
    contentType: "text/plain; charset=Shift_JIS",
    check: showsText("日本語"),
  },
  {
    name: "gb18030.log",
    body: GB18030,
    contentType: "text/plain; charset=GB18030",
    check: showsText("中文文件"),
  },
  { name: "unlabelled-gb.txt", body: GB18030, locale: "zh", check: showsText("中文文件") },
  { name: "unlabelled-latin1.txt", body: LATIN1, locale: "en", check: showsText("café crème") },
  { name: "old-mac.txt", body: "one\rtwo\rthree", check: showsRows(["one", "two", "three"]) },
  {
    name: "mixed.txt",
    body: "int a;\rint b;\nint c;\r\nint d;",
    check: showsRows(["int a;", "int b;", "int c;", "int d;"]),
  },
  {
    name: "plan.svg",
    body: svgOf(1.2 * MEGABYTE),
    check: tooLarge("The picture is too large to preview", "Download File"),
  },
  {
    name: "plan-unsized.svg",
    body: svgOf(1.2 * MEGABYTE),
    rowSize: "none",
    locale: "zh",
    check: tooLarge("图片过大，无法预览", "下载文件"),
  },
  {
    name: "scan.png",
    body: readFileSync(join(PREVIEW_FIXTURE_DIR, "photo.png")),
    rowSize: 21 * MEGABYTE,
    check: tooLarge("The picture is too large to preview", "Download File"),
  },
  {
    name: "cut.webm",
    body: readFileSync(join(PREVIEW_FIXTURE_DIR, "clip.webm")).subarray(0, 5 * 1024),
    contentType: "video/webm",
    check: failed,
  },
];

test.describe("files previewed as their servers hold them", () => {
  for (const { name, body, contentType, locale = "en", rowSize, check } of CASES) {
    test(name, async ({ page, fake, harnessSite }) => {
      const file: FileInfo = {
        name,
        full_path: `/srv/real/${name}`,
        server_name: "local",
        folder: false,
        ...(rowSize === "none"
          ? {}
          : { size: rowSize ?? (typeof body === "string" ? utf8(body) : body).length }),
      };
      addServedFile(fake.state, file.full_path, body, { contentType });
      await page.addInitScript(
        ([token, language]) => {
          localStorage.setItem("access_token", token);
          localStorage.setItem("locale", language);
        },
        [DEFAULT_TOKEN, locale],
      );
      const query = new URLSearchParams({ api: fake.url, files: JSON.stringify([file]) });
      await page.goto(`${harnessSite.url}${PREVIEW_PAGE_PATH}?${query}`);
      await page.locator(`.open-file[data-path="${file.full_path}"]`).click();
      await check(page);
      if (rowSize !== "none" && /\.(svg|png)$/.test(name)) {
        // A row that gives the size decides before any request: the picture is never fetched.
        expect(fake.log.of("GET", `/api/download/${file.full_path}`)).toEqual([]);
      }
    });
  }
});
