// For tests of a search that gets no reply: the page's clock held still, so a test moves it by
// exact amounts, and each search request's send time on that clock.
import type { Page } from "@playwright/test";

/** Notes, in the page, when the first request to `path` for each search text is sent (page clock,
 * ms). Call after `page.clock.install()` and before the page loads. */
export async function recordSearchSends(page: Page, path: string): Promise<void> {
  await page.addInitScript((path) => {
    const sent: Record<string, number> = {};
    Object.defineProperty(window, "__searchSent", { value: sent });
    const send = window.fetch.bind(window);
    window.fetch = (input, init) => {
      if (String(input).endsWith(path) && typeof init?.body === "string") {
        sent[(JSON.parse(init.body) as { search_content: string }).search_content] ??= performance.now();
      }
      return send(input, init);
    };
  }, path);
}

/** When each search text was first sent (page clock, ms); absent if it never was. */
export const searchSends = (page: Page) =>
  page.evaluate(() => (window as unknown as { __searchSent: Record<string, number> }).__searchSent);

/** Stops the page's clock, installed before the page loaded and running with real time since, near
 * where it stands, so the start-up's own timers have run as they would. */
export async function pausePageClock(page: Page): Promise<void> {
  for (;;) {
    const now = await page.evaluate(() => Date.now());
    try {
      await page.clock.pauseAt(now + 50);
      return;
    } catch {
      // The clock ran past that moment before it was reached: the next round starts from later.
    }
  }
}

/** Runs the paused page clock on until the search for `text` has been in flight `age` ms. */
export async function runClockUntilAge(page: Page, text: string, age: number): Promise<void> {
  const sentAt = (await searchSends(page))[text];
  if (sentAt === undefined) throw new Error(`the search for "${text}" was never sent`);
  const now = await page.evaluate(() => performance.now());
  if (sentAt + age < now) throw new Error(`the search for "${text}" is older than ${age} ms already`);
  await page.clock.runFor(sentAt + age - now);
}
