// The write-progress dialog against the fake server's scripted write run: a run that really
// progresses, one whose polls fail, a refused write, a session that ends during the run, and a view
// left while the run goes on.
import type { Page } from "@playwright/test";
import {
  scriptWriteRun,
  RUN_MESSAGES,
  type WriteRunScript,
  writeRunStarted,
} from "../fake-server/endpoints/write-rules-progress";
import { POLL_INTERVAL_MS } from "../../src/settings/rules/useWriteRulesProgress";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const SIGNED_IN = { signedIn: true, storage: { locale: "en", ver: "3.2.1", remote_servers: "{}" } };
const PROGRESS = "/api/write_rules_progress";

const dialog = (page: Page) => page.getByTestId("write-progress-dialog");
const part = (page: Page, name: string) => dialog(page).getByTestId(`write-progress-${name}`);

async function startUpdate(
  page: Page,
  app: { open: (p: string, o: object) => Promise<void> },
  fake: { state: Parameters<typeof scriptWriteRun>[0] },
  run: Partial<WriteRunScript>,
) {
  scriptWriteRun(fake.state, run);
  await app.open("/settings", SIGNED_IN);
  const card = page.locator('[data-card="content-rules"]');
  await expect(card.locator(".el-loading-mask")).toBeHidden();
  await card.getByRole("button", { name: "Update Content Rules" }).click();
  await expect(dialog(page)).toBeVisible();
  return card.getByRole("button", { name: "Update Content Rules" });
}

const toastTexts = async (page: Page) => (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`);

test.beforeEach(async ({ page }) => {
  await recordToasts(page);
});

test("a run from start to success: counts advance, the dialog closes only once it is over", async ({
  app,
  page,
  fake,
}) => {
  const button = await startUpdate(page, app, fake, { stepMs: 1000, steps: 4, totalFiles: 12345 });
  await expect(button).toBeDisabled();
  await expect(dialog(page).locator(".el-dialog__headerbtn")).toHaveCount(0);
  await expect(part(page, "close")).toHaveCount(0);
  await expect(part(page, "bar")).toHaveAttribute("data-state", "active");
  await expect(part(page, "started")).toHaveText(/^Started: \d/);
  await expect(part(page, "running-for")).toHaveText(/^Running for: \d+s$/);
  // Escape and a click beside it leave a running dialog open.
  await page.keyboard.press("Escape");
  await page.mouse.click(5, 5);
  await expect(dialog(page)).toBeVisible();

  // The counts of a step part way, then the end.
  await expect(part(page, "counts")).toHaveText(/^Processing Files: [1-9][\d,]* \/ 12,345$/);
  await expect(part(page, "message")).toHaveText(RUN_MESSAGES.indexing);
  expect(await part(page, "counts").textContent()).not.toContain("12,345 /");
  await expect(part(page, "counts")).toHaveText("Processing Files: 12,345 / 12,345");
  await expect(part(page, "bar")).toHaveAttribute("data-state", "success");
  await expect(part(page, "bar")).toHaveAttribute("aria-valuenow", "100");
  await expect(part(page, "message")).toHaveText(RUN_MESSAGES.done);
  await expect(part(page, "running-for")).toHaveCount(0);
  await expect(button).toBeEnabled();

  await part(page, "close").click();
  await expect(dialog(page)).toBeHidden();
});

test("five failed polls in a row end the run in the error state, without a toast", async ({
  app,
  page,
  fake,
}) => {
  await startUpdate(page, app, fake, { stepMs: 200, steps: 50, failAfterSteps: 1 });
  await expect(part(page, "message")).toHaveText("Error: HTTP 503: Service Unavailable");
  await expect(part(page, "bar")).toHaveAttribute("data-state", "exception");
  await expect(part(page, "close")).toBeVisible();
  expect(fake.log.of("GET", PROGRESS).length).toBeGreaterThanOrEqual(6);
  expect((await toastTexts(page)).filter((text) => text.startsWith("error"))).toEqual([]);
});

test("a write refused with 500: the status line and a toast that repeats it after Error", async ({
  app,
  page,
  fake,
}) => {
  fake.script("POST", "/api/write_rules", { status: 500, body: { message: "disk full" } });
  await startUpdate(page, app, fake, {});
  await expect(part(page, "message")).toHaveText("Error: 500 Internal Server Error");
  await expect(part(page, "bar")).toHaveAttribute("data-state", "exception");
  await expect.poll(() => toastTexts(page)).toContain("error: Error: Error: 500 Internal Server Error");
  expect(app.path()).toBe("/settings");
});

test("a 401 during the run signs out to /login", async ({ app, page, fake }) => {
  await startUpdate(page, app, fake, { stepMs: 200, steps: 50, unauthorizedAfterSteps: 1 });
  await expect.poll(() => app.path()).toBe("/login");
  expect(await toastTexts(page)).toContain("error: Failed to change password");
  expect((await app.storage()).access_token).toBeUndefined();
});

test("a server clock ahead of the client's never shows a negative running time", async ({
  app,
  page,
  fake,
}) => {
  await startUpdate(page, app, fake, { stepMs: 200, steps: 50, stallAfterSteps: 2, clockSkewSeconds: 90 });
  await expect(part(page, "counts")).toBeVisible();
  await expect(part(page, "running-for")).toHaveText("Running for: 0s");
});

test("leaving the view during a run sends no further polls", async ({ app, page, fake, bridge }) => {
  await page.clock.install();
  await startUpdate(page, app, fake, { stepMs: 200, steps: 50, stallAfterSteps: 3 });
  await page.clock.runFor(POLL_INTERVAL_MS);
  await expect(part(page, "counts")).toBeVisible();
  // The dialog cannot be closed while running: the view is left through a hot key's route.
  await bridge.waitForListening(page, "navigate");
  await bridge.emit(page, "navigate", "/search");
  await expect.poll(() => app.path()).toBe("/search");
  const polls = fake.log.of("GET", PROGRESS).length;
  // Past two intervals a kept timer has sent its poll; the search sent after it marks that point
  // in the fake's log.
  await page.clock.runFor(2 * POLL_INTERVAL_MS);
  await page.locator(".search-input input").fill("report");
  await page.clock.runFor(POLL_INTERVAL_MS);
  await fake.log.waitFor((entry) => entry.method === "POST" && entry.path === "/api/search");
  expect(fake.log.of("GET", PROGRESS)).toHaveLength(polls);
});

test("leaving the view during a slow write lets the write itself complete", async ({
  app,
  page,
  fake,
  bridge,
}) => {
  fake.script("POST", "/api/write_rules", { delayMs: 1500, dropAbandoned: true });
  await startUpdate(page, app, fake, {});
  await bridge.waitForListening(page, "navigate");
  await bridge.emit(page, "navigate", "/search");
  await expect.poll(() => app.path()).toBe("/search");
  await expect.poll(() => writeRunStarted(fake.state)).toBe(true);
});

test("a write that never answers ends in the error state at the bound, and the dialog then closes", async ({
  app,
  page,
  fake,
}) => {
  await page.clock.install();
  fake.script("POST", "/api/write_rules", { mode: "hang" });
  const button = await startUpdate(page, app, fake, {});
  await expect(part(page, "close")).toHaveCount(0);
  await page.clock.fastForward(30_000);
  const failure = "No reply from the server within 30 s";
  await expect(part(page, "message")).toHaveText(failure);
  await expect(part(page, "bar")).toHaveAttribute("data-state", "exception");
  await expect.poll(() => toastTexts(page)).toContain(`error: Error: ${failure}`);
  await part(page, "close").click();
  await expect(dialog(page)).toBeHidden();
  await expect(button).toBeEnabled();
});
