// Every test-only page (preview list, shared services, search embedding) built by one Vite run into
// one folder. The browser suite builds it once per run in its global set-up and every worker serves
// that folder; building it per worker cost each worker a full production build of the front end.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const webDir = fileURLToPath(new URL("../../..", import.meta.url));

export const PREVIEW_PAGE_PATH = "/tests/e2e/harness/preview.html";
export const SHARED_PAGE_PATH = "/tests/e2e/harness/shared-services.html";
export const EMBED_PAGE = "/tests/e2e/harness/search-embed.html";

const HARNESS_PAGES = [PREVIEW_PAGE_PATH, SHARED_PAGE_PATH, EMBED_PAGE];

/** Where the global set-up left the built pages, for the workers it starts. */
export const HARNESS_DIR_VARIABLE = "QUERRIN_HARNESS_DIR";

export async function buildHarnessPages(outDir: string): Promise<void> {
  await build({
    configFile: join(webDir, "vite.config.ts"),
    root: webDir,
    logLevel: "warn",
    // The manifest tells which chunk holds which module, to check what a page loads and when.
    build: {
      outDir,
      emptyOutDir: true,
      manifest: true,
      rollupOptions: { input: HARNESS_PAGES.map((page) => join(webDir, page.slice(1))) },
    },
  });
}

/** Builds the pages into a new temporary folder and returns it. */
export async function buildHarnessPagesInTemp(): Promise<string> {
  const dir = mkdtempSync(join(tmpdir(), "querrin-harness-"));
  await buildHarnessPages(dir);
  return dir;
}

/** The folder the global set-up built; a worker started without one has no test pages to serve. */
export function builtHarnessDir(): string {
  const dir = process.env[HARNESS_DIR_VARIABLE];
  if (!dir)
    throw new Error(
      `${HARNESS_DIR_VARIABLE} is not set: the browser suite's global set-up builds the test pages`,
    );
  return dir;
}
