// The search-embedding harness page: `SearchView` inside another view's dialog, as the content search
// and content rules use it, served from the run's built test pages.
import { test as appTest } from "../support/fixtures";

export { EMBED_PAGE } from "./harness-build";

export const embedTest = appTest.extend<object, { embedSite: string }>({
  embedSite: [async ({ harnessSite }, use) => use(harnessSite.url), { scope: "worker" }],
});
