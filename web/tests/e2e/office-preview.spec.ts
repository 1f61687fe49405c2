// The office viewers' downloads from the file search: a preview closed while its file is on the way
// ends that download instead of working on the file after the dialog has gone.
import type { Locator, Page, Request } from "@playwright/test";
import { PREVIEW_FOLDER, servedFileRows } from "../fake-server/endpoints/preview-files";
import { expect, test } from "./support/fixtures";

const dialog = (page: Page) => page.locator(".file-preview-dialog");
const content = (page: Page) => page.locator(".preview-content");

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

/** Whether a canvas holds dark pixels (drawn text) right of and below `left`, `top` (CSS pixels). */
function hasText(canvas: Locator, left = 0, top = 0): Promise<boolean> {
  return canvas.evaluate(
    (element: HTMLCanvasElement, [x, y]) => {
      const scale = element.width / element.clientWidth;
      const { data } = element
        .getContext("2d")!
        .getImageData(x * scale, y * scale, element.width - x * scale, element.height - y * scale);
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3] > 200 && data[i] + data[i + 1] + data[i + 2] < 300) return true;
      }
      return false;
    },
    [left, top],
  );
}

const cases: { name: string; shown: (page: Page) => Promise<boolean> }[] = [
  // The sheet's cells lie below its header row and right of its row numbers.
  {
    name: "budget.xlsx",
    shown: (page) => hasText(content(page).locator(".vue-office-excel canvas").first(), 62, 26),
  },
  {
    name: "report.pdf",
    shown: (page) => hasText(content(page).locator(".vue-office-pdf-wrapper canvas").first()),
  },
];

for (const { name, shown } of cases) {
  test(`Escape while ${name} downloads ends its download; opened again, it shows`, async ({
    page,
    app,
    fake,
  }) => {
    const path = `${PREVIEW_FOLDER}/${name}`;
    const rows = servedFileRows(fake.state).filter((row) => row.full_path === path);
    fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
    // The first download is never answered, so that Escape comes while the file is on its way.
    fake.script("GET", `/api/download/${path}`, { mode: "hang", times: 1 });
    await app.open("/search", { signedIn: true, storage: { locale: "en" } });
    await page.locator(".search-input input").fill(name);
    const row = page.locator(".el-table__body tr.el-table__row", { hasText: name });

    const firstEnded = downloadEnded(page, path);
    await row.locator("td").first().click();
    await page.keyboard.press("Space");
    await expect(content(page).locator(".office-viewer")).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(dialog(page)).toBeHidden();
    expect(await firstEnded).toBe("failed");

    await row.locator("td").first().click();
    await page.keyboard.press("Space");
    await expect.poll(() => shown(page), { timeout: 20_000 }).toBe(true);
    await expect(content(page).locator(".error-notice")).toHaveCount(0);
  });
}
