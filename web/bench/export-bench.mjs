// Export benchmark: the shared TSV export of 100,000 hits from the fake server, in headless chromium.
// Prints rows per second, the share of the time spent waiting for the server's pages, and the page's
// peak JavaScript heap. A figure, not a test: nothing here passes or fails on time.
//   cd web && node bench/export-bench.mjs [--rows 100000]
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { chromium } from "playwright-core";
import { createServer } from "vite";
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from "../tests/support/chromium.mjs";

const { values } = parseArgs({ options: { rows: { type: "string", default: "100000" } } });
const ROWS = Number(values.rows);
const webDir = fileURLToPath(new URL("..", import.meta.url));

// The fake server and the page builder are TypeScript; Vite compiles them for plain Node.
const vite = await createServer({
  configFile: false,
  root: webDir,
  logLevel: "error",
  appType: "custom",
  server: { middlewareMode: true, hmr: false, watch: null },
  optimizeDeps: { noDiscovery: true, include: [] },
});
const load = (path) => vite.ssrLoadModule(fileURLToPath(new URL(path, import.meta.url)));
const { startFakeServer, DEFAULT_TOKEN } = await load("../tests/fake-server/server.ts");
const { setSyntheticSearch } = await load("../tests/fake-server/endpoints/search.ts");
const { startSharedSite, SHARED_PAGE_PATH } = await load("../tests/e2e/harness/shared-site-build.ts");

const fake = await startFakeServer();
setSyntheticSearch(fake.state, { total: ROWS });
const site = await startSharedSite();
const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_FLAGS });

try {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  await page.addInitScript((token) => {
    localStorage.setItem("access_token", token);
    localStorage.setItem("locale", "en");
  }, DEFAULT_TOKEN);
  const query = new URLSearchParams({ api: fake.url, rows: "[]" });
  await page.goto(`${site.url}${SHARED_PAGE_PATH}?${query}`);
  await page.locator("[data-test=query]").fill("hit");
  await page.locator("[data-test=count]").click();
  await page.locator("[data-test=total]", { hasText: String(ROWS) }).waitFor();

  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const heapNow = async () => {
    const { metrics } = await cdp.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "JSHeapUsedSize").value;
  };
  await cdp.send("HeapProfiler.collectGarbage");
  const heapBefore = await heapNow();
  let peakHeap = heapBefore;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      peakHeap = Math.max(peakHeap, await heapNow());
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  })();

  await page.evaluate(() => performance.clearResourceTimings());
  await page.evaluate(() => performance.setResourceTimingBufferSize(10000));
  const started = performance.now();
  const download = page.waitForEvent("download", { timeout: 600_000 });
  await page.locator("[data-test=export]").click();
  const file = await download;
  const elapsedMs = performance.now() - started;
  sampling = false;
  await sampler;

  const serverMs = await page.evaluate(() =>
    performance
      .getEntriesByType("resource")
      .filter((entry) => entry.name.endsWith("/api/search"))
      .reduce((sum, entry) => sum + entry.duration, 0),
  );
  const lines = readFileSync(await file.path(), "utf8").split("\n").length;
  if (lines !== ROWS + 1) throw new Error(`exported ${lines} lines, expected ${ROWS + 1}`);

  const mib = (bytes) => (bytes / 1048576).toFixed(1);
  console.log(`rows exported:        ${ROWS} (${Math.ceil(ROWS / 1000)} pages of 1000)`);
  console.log(`elapsed:              ${(elapsedMs / 1000).toFixed(2)} s`);
  console.log(`rows per second:      ${Math.round(ROWS / (elapsedMs / 1000))}`);
  console.log(
    `waiting for pages:    ${(serverMs / 1000).toFixed(2)} s (${Math.round((serverMs / elapsedMs) * 100)}%)`,
  );
  console.log(`client between pages: ${((elapsedMs - serverMs) / 1000).toFixed(2)} s`);
  console.log(`page JS heap:         ${mib(heapBefore)} MiB before, ${mib(peakHeap)} MiB peak`);
} finally {
  await browser.close();
  await site.close();
  await fake.close();
  await vite.close();
}
