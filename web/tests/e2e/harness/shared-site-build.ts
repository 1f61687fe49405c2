// Builds the shared-services test page into a folder of its own and serves it on 127.0.0.1 (for the
// browser tests and the export benchmark).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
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
