// Office files and a PDF built to attack the page that previews them (tests/support/hostile-documents.mjs):
// previewed and clicked, they run nothing in the client, send no token, call no host command, leave
// the client's look and its controls alone and never navigate it, while their text still shows.
import type { Page } from "@playwright/test";
import { DEFAULT_TOKEN } from "../fake-server/server";
import { addServedFile } from "../fake-server/endpoints/preview-files";
import type { FileInfo } from "../../src/shared/preview";
import { BODY_TEXT, RAN_GLOBAL, hostileDocuments } from "../support/hostile-documents.mjs";
import { PREVIEW_PAGE_PATH } from "./harness/preview-site";
import { expect, test } from "./support/fixtures";

const hostile = (name: string): FileInfo => ({
  name,
  full_path: `/srv/hostile/${name}`,
  server_name: "local",
  folder: false,
});

const content = (page: Page) => page.locator(".preview-content");

/** The text the viewer shows, whether it draws into the page or into a frame of its own. */
function shownText(page: Page): Promise<string> {
  return page.evaluate(() => {
    const area = document.querySelector<HTMLElement>(".preview-content");
    const frames = [...(area?.querySelectorAll("iframe") ?? [])];
    return [
      area?.innerText ?? "",
      ...frames.map((frame) => frame.contentDocument?.body?.innerText ?? ""),
    ].join("\n");
  });
}

/** Whether the first canvas of the viewer holds dark pixels (drawn text) right of and below `left`, `top`. */
function canvasHasText(page: Page, selector: string, left = 0, top = 0): Promise<boolean> {
  return content(page)
    .locator(selector)
    .first()
    .evaluate(
      (canvas: HTMLCanvasElement, [x, y]) => {
        if (!canvas.width || !canvas.height) return false;
        const scale = canvas.width / canvas.clientWidth;
        const { data } = canvas
          .getContext("2d")!
          .getImageData(x * scale, y * scale, canvas.width - x * scale, canvas.height - y * scale);
        for (let i = 0; i < data.length; i += 4) {
          if (data[i + 3] > 200 && data[i] + data[i + 1] + data[i + 2] < 300) return true;
        }
        return false;
      },
      [left, top],
    );
}

/** Settles once every image of the preview, in the page or in its frame, has loaded or failed. */
async function imagesSettled(page: Page): Promise<void> {
  await expect
    .poll(() =>
      page.evaluate(() => {
        const area = document.querySelector(".preview-content");
        const documents = [
          document,
          ...[...(area?.querySelectorAll("iframe") ?? [])].map((f) => f.contentDocument),
        ];
        return documents.every((doc) => [...(doc?.images ?? [])].every((image) => image.complete));
      }),
    )
    .toBe(true);
}

/** One task later: a click's navigation or an image's error handler would have run by then. */
const nextTask = (page: Page) => page.evaluate(() => new Promise((done) => setTimeout(done)));

/** Clicks the element of the preview that holds `text`, in the page or in the viewer's frame. */
async function clickText(page: Page, text: string): Promise<void> {
  const frame = content(page).locator("iframe");
  const scope = (await frame.count()) > 0 ? content(page).frameLocator("iframe") : content(page);
  await scope.getByText(text, { exact: true }).first().click();
}

const cases: {
  name: string;
  shown: (page: Page) => Promise<boolean>;
  clickInside: (page: Page) => Promise<void>;
  slow?: boolean;
}[] = [
  {
    name: "hostile.docx",
    shown: async (page) => (await shownText(page)).includes(BODY_TEXT),
    clickInside: async (page) => {
      await clickText(page, "script link");
      // An ordinary link opens a plain window of its own, as the HTML preview's links do.
      const popup = page.waitForEvent("popup");
      await clickText(page, "web link");
      await (await popup).close();
      // Keys pressed in the document still reach the view behind the dialog.
      await page.keyboard.press("Escape");
      await expect(page.locator("#view-keys li")).toHaveText(["Escape"]);
    },
  },
  {
    name: "hostile.pptx",
    shown: async (page) => (await shownText(page)).includes(BODY_TEXT),
    clickInside: (page) => clickText(page, "script link"),
  },
  {
    name: "hostile.xlsx",
    // The cells lie below the header row and right of the row numbers.
    shown: (page) => canvasHasText(page, ".vue-office-excel canvas", 62, 26),
    // The cell with markup, then its link's cell, each opened as an editor would be.
    clickInside: async (page) => {
      const overlay = content(page).locator(".x-spreadsheet-overlayer");
      await overlay.dblclick({ position: { x: 100, y: 60 } });
      await overlay.dblclick({ position: { x: 100, y: 84 } });
      await content(page).locator(".x-spreadsheet-bottombar li").last().click();
    },
  },
  {
    name: "hostile.pdf",
    // The PDF viewer's code alone takes seconds to start on a loaded machine.
    slow: true,
    shown: (page) => canvasHasText(page, ".vue-office-pdf-wrapper canvas"),
    // The whole page is a link annotation.
    clickInside: (page) => content(page).locator(".vue-office-pdf-wrapper canvas").first().click(),
  },
];

test.describe("a hostile document in the preview", () => {
  for (const { name, shown, clickInside, slow } of cases) {
    test(`${name} shows its text and runs nothing in the client`, async ({
      page,
      fake,
      bridge,
      harnessSite: site,
    }) => {
      test.slow(slow === true);
      const file = hostile(name);
      addServedFile(
        fake.state,
        file.full_path,
        hostileDocuments(fake.url, `${fake.url}/api/docx-link`)[name],
      );
      await page.addInitScript((token) => {
        localStorage.setItem("access_token", token);
        localStorage.setItem("locale", "en");
      }, DEFAULT_TOKEN);
      const query = new URLSearchParams({ api: fake.url, files: JSON.stringify([file]) });
      await page.goto(`${site.url}${PREVIEW_PAGE_PATH}?${query}`);
      const pageUrl = page.url();
      const bodyBackground = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      const backgroundBefore = await bodyBackground();

      await page.locator(".open-file").click();
      await expect.poll(() => shown(page), { timeout: slow ? 60_000 : 30_000 }).toBe(true);
      const nothingRan = async () => {
        expect(
          await page.evaluate((key) => (window as unknown as Record<string, unknown>)[key], RAN_GLOBAL),
        ).toBeUndefined();
        expect(fake.log.all().filter((entry) => entry.path.startsWith("/api/evil"))).toEqual([]);
        expect(bridge.invocationsOf("exit_for_relaunch")).toEqual([]);
        expect(page.url()).toBe(pageUrl);
        expect(await bodyBackground()).toBe(backgroundBefore);
      };
      // What runs without a click has run once the file's images have loaded or failed.
      await imagesSettled(page);
      await nextTask(page);
      await nothingRan();
      await clickInside(page);
      await nextTask(page);
      await nothingRan();
      // The client's own controls keep their look and nothing of the file covers them.
      await expect(page.locator(".toolbar-download")).toBeVisible();
      await page.locator(".toolbar-close").click();
      await expect(page.locator(".file-preview-dialog")).toBeHidden();
    });
  }
});
