// The browser-test fixtures plus the shared-services test page, opened against the test's fake
// server with a signed-in, English local storage.
import type { Page } from "@playwright/test";
import type { ResultRow } from "../../../src/app/api";
import { DEFAULT_TOKEN } from "../../fake-server/server";
import { test as appTest } from "../support/fixtures";
import { SHARED_PAGE_PATH } from "./harness-build";

/** The browser-test fixtures plus the built page and a way to open it. */
// A test-scoped fixture only: a worker-scoped one of its own would put these specs in workers of
// their own, which Playwright starts afresh (a new browser each) once the other specs are done.
export const sharedTest = appTest.extend<{
  openShared: (rows?: readonly ResultRow[], storage?: Record<string, string>) => Promise<Page>;
}>({
  openShared: async ({ page, fake, harnessSite }, use) => {
    await use(async (rows = [], storage = {}) => {
      const values = { access_token: DEFAULT_TOKEN, locale: "en", ...storage };
      await page.addInitScript((seed) => {
        if (sessionStorage.getItem("seeded")) return;
        for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
        sessionStorage.setItem("seeded", "1");
      }, values);
      const query = new URLSearchParams({ api: fake.url, rows: JSON.stringify(rows) });
      await page.goto(`${harnessSite.url}${SHARED_PAGE_PATH}?${query}`);
      return page;
    });
  },
});
