// Builds the shared-services test page into a folder of its own, serves it on 127.0.0.1, and opens it
// against the test's fake server with a signed-in, English local storage.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "@playwright/test";
import { build } from "vite";
import type { ResultRow } from "../../../src/app/api";
import { DEFAULT_TOKEN } from "../../fake-server/server";
import { test as appTest } from "../support/fixtures";
import { servePreviewSite } from "./preview-site";

const webDir = fileURLToPath(new URL("../../..", import.meta.url));

export const SHARED_PAGE_PATH = "/tests/e2e/harness/shared-services.html";

export async function startSharedSite(): Promise<{ url: string; close(): Promise<void> }> {
  const dir = mkdtempSync(join(tmpdir(), "querrin-shared-services-"));
  await build({
    configFile: join(webDir, "vite.config.ts"),
    root: webDir,
    logLevel: "warn",
    build: {
      outDir: dir,
      emptyOutDir: true,
      rollupOptions: { input: join(webDir, SHARED_PAGE_PATH.slice(1)) },
    },
  });
  const site = await servePreviewSite(dir);
  return {
    url: site.url,
    close: async () => {
      await site.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

/** The browser-test fixtures plus the built page (once per worker) and a way to open it. */
export const sharedTest = appTest.extend<
  { openShared: (rows?: readonly ResultRow[], storage?: Record<string, string>) => Promise<Page> },
  { sharedSite: string }
>({
  sharedSite: [
    async ({}, use) => {
      const site = await startSharedSite();
      await use(site.url);
      await site.close();
    },
    { scope: "worker", timeout: 180_000 },
  ],
  openShared: async ({ page, fake, sharedSite }, use) => {
    await use(async (rows = [], storage = {}) => {
      const values = { access_token: DEFAULT_TOKEN, locale: "en", ...storage };
      await page.addInitScript((seed) => {
        if (sessionStorage.getItem("seeded")) return;
        for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
        sessionStorage.setItem("seeded", "1");
      }, values);
      const query = new URLSearchParams({ api: fake.url, rows: JSON.stringify(rows) });
      await page.goto(`${sharedSite}${SHARED_PAGE_PATH}?${query}`);
      return page;
    });
  },
});
