// The search-embedding harness page: `SearchView` inside another view's dialog, as the content search
// and content rules use it, served from the run's built test pages.
import { test as appTest } from "../support/fixtures";

export { EMBED_PAGE } from "./harness-build";

// Test-scoped on purpose: a worker-scoped fixture of its own would put these specs in workers of
// their own, which Playwright starts afresh (a new browser each) once the other specs are done.
export const embedTest = appTest.extend<{ embedSite: string }>({
  embedSite: async ({ harnessSite }, use) => use(harnessSite.url),
});
