// The content search against a server that stops answering one search: typing on still searches
// within a few seconds and shows the newer hits, and a lone stalled search ends with the failure
// message after the time-out, leaving the view usable.
import type { Page } from "@playwright/test";
import { Corpus } from "../fake-server/corpus";
import type { FakeServer } from "../fake-server/server";
import { expect, test } from "./support/fixtures";

const view = (page: Page) => page.getByTestId("content-search-view");
const queryInput = (page: Page) => view(page).locator("#content-search-input");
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
    .of("POST", "/api/content_search")
    .some((entry) => (JSON.parse(entry.rawBody) as { search_content: string }).search_content === text);

/** Notes in the page when each content search is sent (page clock, ms), by its search text. */
async function recordSendTimes(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const sent: Record<string, number> = {};
    Object.defineProperty(window, "__contentSent", { value: sent });
    const send = window.fetch.bind(window);
    window.fetch = (input, init) => {
      if (String(input).endsWith("/api/content_search") && typeof init?.body === "string") {
        sent[(JSON.parse(init.body) as { search_content: string }).search_content] ??= performance.now();
      }
      return send(input, init);
    };
  });
}

const sendTimes = (page: Page) =>
  page.evaluate(() => (window as unknown as { __contentSent: Record<string, number> }).__contentSent);

async function open(app: { open: (path: string, options: object) => Promise<void> }) {
  await app.open("/content-search", {
    signedIn: true,
    storage: { locale: "en", contentLoadIcons: "false" },
  });
}

test("typing on after a content search that gets no reply sends the newer one within 3 s", async ({
  app,
  page,
  fake,
}) => {
  await recordSendTimes(page);
  await open(app);
  fake.script("POST", "/api/content_search", { mode: "hang", times: 1 });
  await queryInput(page).fill("report");
  await expect.poll(() => searched(fake, "report")).toBe(true);
  await queryInput(page).fill("budget");
  await expect.poll(async () => (await sendTimes(page)).budget, { timeout: 4000 }).toBeDefined();

  const sent = await sendTimes(page);
  expect(sent.budget - sent.report).toBeGreaterThanOrEqual(1900);
  expect(sent.budget - sent.report).toBeLessThanOrEqual(3000);
  await expect(bodyRows(page).first()).toBeVisible();
  await expect(total(page)).not.toHaveText("Total: 0");
  await expect(loadingCover(page)).toBeHidden();
  await expect(errorToasts(page)).toHaveCount(0);
});

test("a lone content search that gets no reply ends with the failure message after 30 s", async ({
  app,
  page,
  fake,
}) => {
  await page.clock.install();
  await open(app);
  await queryInput(page).fill("report");
  await expect(bodyRows(page).first()).toBeVisible();
  const shownBefore = await bodyRows(page).allTextContents();

  fake.script("POST", "/api/content_search", { mode: "hang", times: 1 });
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

  await queryInput(page).fill("report budget");
  await expect.poll(() => searched(fake, "report<and>budget")).toBe(true);
  await expect(loadingCover(page)).toBeHidden();
  await expect(total(page)).not.toHaveText("Total: 0");
});
