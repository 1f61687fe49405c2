// The quick launcher against a server that stops answering one search: typing on sends the newer
// search once the stalled one is 2 s old and shows the newer hits, and a lone stalled search ends
// with the failure message after the time-out, leaving the view usable.
import type { Page } from "@playwright/test";
import { Corpus } from "../fake-server/corpus";
import type { FakeServer } from "../fake-server/server";
import { expect, test } from "./support/fixtures";
import { pausePageClock, recordSearchSends, runClockUntilAge, searchSends } from "./support/stalled-search";

const view = (page: Page) => page.getByTestId("quick-launcher-view");
const queryInput = (page: Page) => view(page).locator("#quick-launcher-input");
const table = (page: Page) => view(page).getByTestId("result-table").first();
const bodyRows = (page: Page) => table(page).locator(".el-table__body tr.el-table__row");
// The cover of the search in flight: the previous search's cover may still be fading out beside it.
const loadingCover = (page: Page) =>
  table(page).locator("> .el-loading-mask:not(.el-loading-fade-leave-active)");
const total = (page: Page) => view(page).getByTestId("total").first();
const errorToasts = (page: Page) => page.locator(".el-message--error");

const corpus = new Corpus(30_000);
test.beforeEach(({ fake }) => {
  fake.state.corpus = corpus;
});

const searched = (fake: FakeServer, text: string) =>
  fake.log
    .of("POST", "/api/quick_launcher")
    .some((entry) => (JSON.parse(entry.rawBody) as { search_content: string }).search_content === text);

async function open(app: { open: (path: string, options: object) => Promise<void> }) {
  await app.open("/quick-launcher", {
    signedIn: true,
    storage: { locale: "en", quickLauncherLoadIcons: "false" },
  });
}

test("typing on after a quick-launcher search that gets no reply sends the newer one once the stalled one is 2 s old", async ({
  app,
  page,
  fake,
}) => {
  // The page's clock runs with real time while the view loads, then stands still: only the test
  // moves it, so the stalled search's age is exact however busy the machine is.
  await page.clock.install();
  await recordSearchSends(page, "/api/quick_launcher");
  await open(app);
  await expect(queryInput(page)).toBeVisible();
  await pausePageClock(page);

  fake.script("POST", "/api/quick_launcher", { mode: "hang", times: 1 });
  await queryInput(page).fill("report");
  await expect.poll(() => searched(fake, "report")).toBe(true);
  await queryInput(page).fill("budget");

  // Single flight holds: while the stalled search is younger than 2 s the newer one waits.
  await runClockUntilAge(page, "report", 1900);
  expect((await searchSends(page)).budget).toBeUndefined();
  expect(searched(fake, "budget")).toBe(false);
  await expect(loadingCover(page)).toBeVisible();

  // Once it is 2 s old it is given up and the newer search goes out.
  await runClockUntilAge(page, "report", 2100);
  await expect.poll(() => searched(fake, "budget")).toBe(true);
  await page.clock.resume();
  await expect(bodyRows(page).first()).toBeVisible();
  await expect(total(page)).not.toHaveText("Total: 0");
  await expect(loadingCover(page)).toBeHidden();
  await expect(errorToasts(page)).toHaveCount(0);
});

test("a lone quick-launcher search that gets no reply ends with the failure message after 30 s", async ({
  app,
  page,
  fake,
}) => {
  await page.clock.install();
  await open(app);
  await queryInput(page).fill("report");
  await expect(bodyRows(page).first()).toBeVisible();
  const shownBefore = await bodyRows(page).allTextContents();

  fake.script("POST", "/api/quick_launcher", { mode: "hang", times: 1 });
  await queryInput(page).fill("budget");
  await expect.poll(() => searched(fake, "budget")).toBe(true);
  await expect(loadingCover(page)).toBeVisible();
  await page.clock.fastForward(5_000);
  await expect(loadingCover(page)).toBeVisible();
  await expect(errorToasts(page)).toHaveCount(0);

  await page.clock.fastForward(25_000);
  await expect(errorToasts(page)).toHaveText(["Search failed"]);
  await expect(loadingCover(page)).toBeHidden();
  expect(await bodyRows(page).allTextContents()).toEqual(shownBefore);

  await queryInput(page).fill("report 2024");
  await expect.poll(() => searched(fake, "report<and>2024")).toBe(true);
  await expect(loadingCover(page)).toBeHidden();
  await expect(total(page)).not.toHaveText("Total: 0");
});
