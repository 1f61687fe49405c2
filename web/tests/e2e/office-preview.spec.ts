// The office viewers' downloads from the file search: a preview closed while its file is on the way
// ends that download instead of reading the file after the dialog has gone.
import type { Page, Request } from "@playwright/test";
import { PREVIEW_FOLDER, servedFileRows } from "../fake-server/endpoints/preview-files";
import { expect, test } from "./support/fixtures";

const dialog = (page: Page) => page.locator(".file-preview-dialog");
const sheet = (page: Page) => page.locator(".preview-content .vue-office-excel canvas").first();

/** Resolves once the page's next download of `fullPath` has finished or failed. */
function downloadEnded(page: Page, fullPath: string): Promise<"finished" | "failed"> {
  const address = `/api/download/${encodeURIComponent(fullPath)}`;
  return new Promise((settled) => {
    const ended = (outcome: "finished" | "failed") => (request: Request) => {
      if (new URL(request.url()).pathname === address) settled(outcome);
    };
    page.on("requestfinished", ended("finished"));
    page.on("requestfailed", ended("failed"));
  });
}

/** Whether the sheet's canvas holds dark pixels (cell text) below its header row. */
function sheetHasText(page: Page): Promise<boolean> {
  return sheet(page).evaluate((canvas: HTMLCanvasElement) => {
    const { data } = canvas.getContext("2d")!.getImageData(62, 26, 600, 22);
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] > 200 && data[i] + data[i + 1] + data[i + 2] < 300) return true;
    }
    return false;
  });
}

test("Escape while a spreadsheet downloads ends its download; opened again, it shows", async ({
  page,
  app,
  fake,
}) => {
  const path = `${PREVIEW_FOLDER}/budget.xlsx`;
  const rows = servedFileRows(fake.state).filter((row) => row.full_path === path);
  fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
  // The first download is held back, so that Escape comes while the file is on its way.
  fake.script("GET", `/api/download/${path}`, { delayMs: 1500, times: 1 });
  await app.open("/search", { signedIn: true, storage: { locale: "en" } });
  await page.locator(".search-input input").fill("budget");
  const row = page.locator(".el-table__body tr.el-table__row", { hasText: "budget.xlsx" });

  const firstEnded = downloadEnded(page, path);
  await row.locator("td").first().click();
  await page.keyboard.press("Space");
  await expect(sheet(page)).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(dialog(page)).toBeHidden();
  expect(await firstEnded).toBe("failed");

  await row.locator("td").first().click();
  await page.keyboard.press("Space");
  await expect.poll(() => sheetHasText(page)).toBe(true);
  await expect(page.locator(".preview-content .error-notice")).toHaveCount(0);
});
