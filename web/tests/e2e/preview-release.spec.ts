// A PDF preview closed while its viewer is still at work: the work ends with the preview, and the
// viewer reports nothing to the page once it has gone.
import type { Page, Worker } from "@playwright/test";
import { PREVIEW_FOLDER, servedFileRows } from "../fake-server/endpoints/preview-files";
import { expect, test } from "./support/fixtures";

const PDF = `${PREVIEW_FOLDER}/report.pdf`;

const fileArrived = (page: Page) =>
  page.evaluate(() =>
    performance
      .getEntriesByType("resource")
      .some(
        (entry) =>
          entry.name.includes("/api/download/") && (entry as PerformanceResourceTiming).responseEnd > 0,
      ),
  );

test("a PDF preview closed once its file has arrived ends its worker and reports nothing after", async ({
  page,
  app,
  fake,
}) => {
  const rows = servedFileRows(fake.state).filter((row) => row.full_path === PDF);
  fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
  const workers: { worker: Worker; closed: boolean }[] = [];
  page.on("worker", (worker) => {
    const entry = { worker, closed: false };
    workers.push(entry);
    worker.on("close", () => (entry.closed = true));
  });
  const failures: string[] = [];
  page.on("pageerror", (failure) => failures.push(failure.message));
  await app.open("/search", { signedIn: true, storage: { locale: "en" } });
  await page.locator(".search-input input").fill("report");
  const row = page.locator(".el-table__body tr.el-table__row", { hasText: "report.pdf" });

  for (let close = 0; close < 2; close++) {
    await page.evaluate(() => performance.clearResourceTimings());
    await row.locator("td").first().click();
    await page.keyboard.press("Space");
    // The file may arrive before the viewer's code: closed then, there is no worker yet to end.
    await expect
      .poll(async () => (await fileArrived(page)) && workers.length > close, {
        intervals: [10],
        timeout: 20_000,
      })
      .toBe(true);
    await page.keyboard.press("Escape");
    await expect(page.locator(".file-preview-dialog")).toBeHidden();
  }
  // Each preview's PDF worker (the page's only workers here) ends with it.
  await expect.poll(() => workers.length).toBe(2);
  await expect.poll(() => workers.filter((entry) => !entry.closed).length, { timeout: 15_000 }).toBe(0);

  // Opened again, the file is drawn; no late report of the closed ones reached the page meanwhile.
  await row.locator("td").first().click();
  await page.keyboard.press("Space");
  await expect(page.locator(".preview-content .vue-office-pdf-wrapper canvas").first()).toBeVisible({
    timeout: 20_000,
  });
  await expect(page.locator(".preview-content .el-loading-mask")).toBeHidden({ timeout: 20_000 });
  await expect(page.locator(".preview-content .error-notice")).toHaveCount(0);
  await expect(page.locator(".el-message--error")).toHaveCount(0);
  expect(failures).toEqual([]);
});

test("a spreadsheet preview, drawn and closed, leaves no listener of its sheet on the window and no workbook in the console", async ({
  page,
  app,
  fake,
}) => {
  const path = `${PREVIEW_FOLDER}/budget.xlsx`;
  const rows = servedFileRows(fake.state).filter((row) => row.full_path === path);
  fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
  // Listeners on the window now, each of which holds what it was added for.
  await page.addInitScript(() => {
    const listeners = new Set<unknown>();
    (window as unknown as { windowListeners: Set<unknown> }).windowListeners = listeners;
    const add = window.addEventListener;
    const remove = window.removeEventListener;
    window.addEventListener = function (this: Window, ...args: Parameters<typeof add>) {
      listeners.add(args[1]);
      add.apply(this, args);
    } as typeof add;
    window.removeEventListener = function (this: Window, ...args: Parameters<typeof remove>) {
      listeners.delete(args[1]);
      remove.apply(this, args);
    } as typeof remove;
  });
  const windowListeners = () =>
    page.evaluate(() => (window as unknown as { windowListeners: Set<unknown> }).windowListeners.size);
  // Whatever the page logs stays reachable from the console: a logged workbook, for the page's life.
  const logged: string[] = [];
  page.on("console", (message) => logged.push(message.text()));
  await app.open("/search", { signedIn: true, storage: { locale: "en" } });
  await page.locator(".search-input input").fill("budget");
  const row = page.locator(".el-table__body tr.el-table__row", { hasText: "budget.xlsx" });
  await expect(row).toBeVisible();
  // The first preview brings the dialog's own listeners and the viewer's module; each later one
  // must leave the window as it found it.
  const counts: number[] = [];
  for (let preview = 0; preview < 2; preview++) {
    await row.locator("td").first().click();
    await page.keyboard.press("Space");
    await expect(page.locator(".preview-content .vue-office-excel canvas").first()).toBeVisible();
    await expect(page.locator(".preview-content .el-loading-mask")).toBeHidden({ timeout: 20_000 });
    await page.keyboard.press("Escape");
    await expect(page.locator(".file-preview-dialog")).toBeHidden();
    counts.push(await windowListeners());
  }
  expect(counts[1]).toBe(counts[0]);
  expect(logged.filter((text) => /workbook/i.test(text))).toEqual([]);
});

test("closed PDF, workbook and video previews leave no canvas holding its pixels, no media holding its file and no font or script in the page", async ({
  page,
  app,
  fake,
}) => {
  // Three document viewers drawn in software, one after the other.
  test.setTimeout(120_000);
  const names = ["report.pdf", "budget.xlsx", "clip.webm"];
  const rows = servedFileRows(fake.state).filter((row) => names.includes(row.name));
  fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
  // Every canvas and media element the page ever shows, kept here after the page lets go of them.
  await page.addInitScript(() => {
    const seen: Element[] = [];
    (window as unknown as { drawnElements: Element[] }).drawnElements = seen;
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          if (!(node instanceof Element)) continue;
          if (node.matches("canvas, video, audio")) seen.push(node);
          seen.push(...node.querySelectorAll("canvas, video, audio"));
        }
      }
    }).observe(document, { childList: true, subtree: true });
    // Script made at run time (with or without `new`): pdf.js can make its glyphs' outlines into functions.
    const made: string[] = [];
    (window as unknown as { scriptsMade: string[] }).scriptsMade = made;
    window.Function = new Proxy(window.Function, {
      construct(target, args: string[]) {
        made.push(args.join(","));
        return Reflect.construct(target, args);
      },
      apply(target, self, args: string[]) {
        made.push(args.join(","));
        return Reflect.apply(target, self, args);
      },
    });
  });
  await app.open("/search", { signedIn: true, storage: { locale: "en" } });
  await page.locator(".search-input input").fill("preview");
  const pageFonts = () => page.evaluate(() => document.fonts.size);
  const fontsBefore = await pageFonts();
  let fontsShown = -1;
  for (const name of names) {
    const row = page.locator(".el-table__body tr.el-table__row", { hasText: name });
    await row.locator("td").first().click();
    await page.keyboard.press("Space");
    await expect(page.locator(".preview-content").locator("canvas, video").first()).toBeVisible({
      timeout: 30_000,
    });
    await expect(page.locator(".preview-content .el-loading-mask")).toBeHidden({ timeout: 30_000 });
    if (name === "report.pdf") fontsShown = await pageFonts();
    await page.keyboard.press("Escape");
    await expect(page.locator(".file-preview-dialog")).toBeHidden();
  }
  // The PDF's page is drawn from its glyphs' outlines: its embedded fonts never reach the page.
  expect(fontsShown).toBe(fontsBefore);
  expect(await pageFonts()).toBe(fontsBefore);
  // ... and never turned into script (pdf.js's one probe, an empty function, makes nothing).
  const scriptsMade = await page.evaluate(() => (window as unknown as { scriptsMade: string[] }).scriptsMade);
  expect(scriptsMade.filter((body) => body !== "")).toEqual([]);
  const held = await page.evaluate(() =>
    (window as unknown as { drawnElements: Element[] }).drawnElements
      .filter((element) => !element.isConnected)
      .map((element) =>
        element instanceof HTMLCanvasElement
          ? `canvas ${element.width}x${element.height}`
          : `${element.localName} ${(element as HTMLMediaElement).readyState ? "with its file" : "empty"}`,
      ),
  );
  // The PDF's page, the sheet's grid and the video were shown; each has let go once closed.
  expect(held.filter((entry) => entry.startsWith("canvas")).length).toBeGreaterThanOrEqual(2);
  expect(held.filter((entry) => entry.startsWith("video")).length).toBe(1);
  expect(held.filter((entry) => !/^canvas 0x0$|^video empty$/.test(entry))).toEqual([]);
});
