// Builds the test-only pages and serves them on 127.0.0.1, for a run outside the browser suite (the
// export benchmark); the suite itself serves the pages its global set-up built.
import { rmSync } from "node:fs";
import { buildHarnessPagesInTemp } from "./harness-build";
import { servePreviewSite } from "./preview-site";

export { SHARED_PAGE_PATH } from "./harness-build";

export async function startSharedSite(): Promise<{ url: string; close(): Promise<void> }> {
  const dir = await buildHarnessPagesInTemp();
  const site = await servePreviewSite(dir);
  return {
    url: site.url,
    close: async () => {
      await site.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
