// The file search against a server that stops answering one search (a half-open connection, an
// overloaded server): typing on sends the newer search once the stalled one is 2 s old, and a lone
// stalled search ends with the failure message after the time-out, leaving the view usable.
import type { Page } from "@playwright/test";
import { defaultCorpus } from "../fake-server/corpus";
import type { LoggedRequest } from "../fake-server/types";
import type { FakeServer } from "../fake-server/server";
import { expect, test } from "./support/fixtures";
import { pausePageClock, recordSearchSends, runClockUntilAge, searchSends } from "./support/stalled-search";

// The corpus is built on first use; build it (and the default order) before any test takes times.
test.beforeAll(() => void defaultCorpus().sorted("modified", false));

const searchInput = (page: Page) => page.locator(".search-input input");
const nameCells = (page: Page) =>
  page.locator("[data-testid=result-table] .el-table__body tr.el-table__row td:first-child");
// The cover of the search in flight: the previous search's cover may still be fading out beside it.
const loadingCover = (page: Page) =>
  page.locator("[data-testid=result-table] > .el-loading-mask:not(.el-loading-fade-leave-active)");
const errorToasts = (page: Page) => page.locator(".el-message--error");

async function openSearch(app: { open: (path: string, options: object) => Promise<void> }) {
  await app.open("/search", { signedIn: true, storage: { locale: "en" } });
}

/** Resolves once the search for `text` has reached the server. */
function searchArrived(fake: FakeServer, text: string): Promise<LoggedRequest> {
  return fake.log.waitFor(
    (entry) =>
      entry.method === "POST" &&
      entry.path === "/api/search" &&
      (JSON.parse(entry.rawBody) as { search_content?: string }).search_content === text,
  );
}

/** The search texts of every file search that has reached the server. */
const searchTexts = (fake: FakeServer) =>
  fake.log
    .of("POST", "/api/search")
    .map((entry) => (JSON.parse(entry.rawBody) as { search_content?: string }).search_content);

/** The first window of the view's default order (newest first) for hits whose name holds `text`. */
function expectedFirstNames(fake: FakeServer, text: string): string[] {
  return fake.state.corpus
    .sorted("modified", false)
    .filter((row) => row.name.toLowerCase().includes(text))
    .slice(0, 10)
    .map((row) => row.name);
}

const shownNames = async (page: Page) => (await nameCells(page).allTextContents()).map((t) => t.trim());

for (const mode of ["hang", "stall"] as const) {
  test(`typing on after a search that gets no reply (${mode}) sends the newer one once the stalled one is 2 s old`, async ({
    app,
    page,
    fake,
  }) => {
    // The page's clock runs with real time while the view loads, then stands still: only the test
    // moves it, so the stalled search's age is exact however busy the machine is.
    await page.clock.install();
    await recordSearchSends(page, "/api/search");
    await openSearch(app);
    await expect(searchInput(page)).toBeVisible();
    await pausePageClock(page);

    fake.script("POST", "/api/search", { mode, times: 1 });
    const stalled = searchArrived(fake, "notes");
    await searchInput(page).fill("notes");
    await stalled;
    await searchInput(page).fill("plan");

    // Single flight holds: while the stalled search is younger than 2 s the newer one waits.
    await runClockUntilAge(page, "notes", 1900);
    expect((await searchSends(page)).plan).toBeUndefined();
    expect(searchTexts(fake)).not.toContain("plan");
    await expect(loadingCover(page)).toBeVisible();

    // Once it is 2 s old it is given up and the newer search goes out.
    await runClockUntilAge(page, "notes", 2100);
    await expect.poll(() => searchTexts(fake)).toContain("plan");
    await page.clock.resume();
    await expect.poll(() => shownNames(page)).toEqual(expectedFirstNames(fake, "plan"));
    await expect(loadingCover(page)).toBeHidden();
    // The given-up search was aborted, not failed: it says nothing.
    await expect(errorToasts(page)).toHaveCount(0);
  });
}

test("a lone search that gets no reply ends with the failure message after 30 s", async ({
  app,
  page,
  fake,
}) => {
  // The page's clock runs on with real time; the test jumps it over the time-out.
  await page.clock.install();
  await openSearch(app);
  await searchInput(page).fill("report");
  const shownBefore = expectedFirstNames(fake, "report");
  await expect.poll(() => shownNames(page)).toEqual(shownBefore);

  fake.script("POST", "/api/search", { mode: "hang", times: 1 });
  const stalled = searchArrived(fake, "notes");
  await searchInput(page).fill("notes");
  await stalled;
  await expect(loadingCover(page)).toBeVisible();

  // Nothing waits behind it, so the 2 s rule leaves it running.
  await page.clock.fastForward(5_000);
  await expect(loadingCover(page)).toBeVisible();
  await expect(errorToasts(page)).toHaveCount(0);

  await page.clock.fastForward(25_000);
  await expect(errorToasts(page)).toHaveText(["Search failed"]);
  await expect(loadingCover(page)).toBeHidden();
  expect(await shownNames(page)).toEqual(shownBefore);

  // The view is usable again: the next change searches and shows its rows.
  await searchInput(page).fill("plan");
  await expect.poll(() => shownNames(page)).toEqual(expectedFirstNames(fake, "plan"));
  await expect(loadingCover(page)).toBeHidden();
});

test("an export page that gets no reply ends the export with its failure message after 30 s", async ({
  app,
  page,
  fake,
}) => {
  await page.clock.install();
  await openSearch(app);
  await searchInput(page).fill("report");
  await expect(page.locator("[data-test=export]")).toBeVisible();
  let downloads = 0;
  page.on("download", () => downloads++);

  fake.script("POST", "/api/search", { mode: "hang", times: 1 });
  const page0 = fake.log.waitFor(
    (entry) => entry.path === "/api/search" && entry.rawBody.includes('"end":999'),
  );
  await page.locator("[data-test=export]").click();
  await page0;
  await page.clock.fastForward(30_000);
  await expect(errorToasts(page)).toHaveText(["Export failed"]);
  await expect(page.locator("[data-test=export]")).toBeVisible();
  expect(downloads).toBe(0);
});
