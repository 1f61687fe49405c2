// The search-embedding harness page, built once per worker into a folder of its own and served on
// 127.0.0.1: `SearchView` inside another view's dialog, as the content search and content rules use it.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { test as appTest } from "../support/fixtures";
import { servePreviewSite } from "./preview-site";

const webDir = fileURLToPath(new URL("../../..", import.meta.url));
export const EMBED_PAGE = "/tests/e2e/harness/search-embed.html";

export const embedTest = appTest.extend<object, { embedSite: string }>({
  embedSite: [
    async ({}, use) => {
      const dir = mkdtempSync(join(tmpdir(), "querrin-search-embed-"));
      await build({
        configFile: join(webDir, "vite.config.ts"),
        root: webDir,
        logLevel: "warn",
        build: {
          outDir: dir,
          emptyOutDir: true,
          rollupOptions: { input: join(webDir, EMBED_PAGE.slice(1)) },
        },
      });
      const site = await servePreviewSite(dir);
      await use(site.url);
      await site.close();
      rmSync(dir, { recursive: true, force: true });
    },
    { scope: "worker", timeout: 180_000 },
  ],
});
