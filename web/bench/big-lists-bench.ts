// Lists of a hundred thousand entries in the settings and launcher views, in headless chromium
// against the fake server: prints medians of
//   - the System Configuration card with a drive list of N lines: navigation to the lines in the
//     text area, the longest task of that load, and key press to the next frame for keys typed at
//     the end of the list;
//   - the launcher panel with one group of N items (and an icon for each): navigation to the first
//     tiles drawn, the longest task of that load, key press to the next frame for keys typed into
//     the name filter, and Add Item's Confirm to the POST sent.
// Options: --runs N (default 5), --lines N (default 100000), --keys N (default 10),
//   --static DIR (a front end built already; else one is built into a temporary folder),
//   --only drives|launcher.
import { rmSync } from "node:fs";
import type { Browser, Page } from "@playwright/test";
import { setLauncherGroups } from "../tests/fake-server/endpoints/launcher-groups";
import { DEFAULT_SERVER_CONFIG } from "../tests/fake-server/endpoints/server-config";
import { DEFAULT_TOKEN, startFakeServer, type FakeServer } from "../tests/fake-server/server";
import { startStaticServer } from "../tests/e2e/support/static-server";
import { buildFrontEnd, launchChromium, median, option } from "./bench-support";

interface Bench {
  browser: Browser;
  origin: string;
  fake: FakeServer;
}

interface PageProbes {
  longestTask: number;
  keyToFrame: number[];
}

/** Records the page's long tasks and, for every key typed into a text area, key press to the
 * first frame after its input. */
function installProbes(): void {
  const probes: PageProbes = { longestTask: 0, keyToFrame: [] };
  (window as unknown as { __bench: PageProbes }).__bench = probes;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) probes.longestTask = Math.max(probes.longestTask, entry.duration);
  }).observe({ type: "longtask", buffered: true });
  let keyAt = 0;
  document.addEventListener("keydown", (event) => (keyAt = event.timeStamp), true);
  document.addEventListener(
    "input",
    () => {
      const at = keyAt;
      requestAnimationFrame(() => probes.keyToFrame.push(performance.now() - at));
    },
    true,
  );
}

const probes = (page: Page) => page.evaluate(() => (window as unknown as { __bench: PageProbes }).__bench);
/** Resolves once the frame after now has been drawn. */
const nextFrame = (page: Page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
const sinceNavigation = (page: Page) => page.evaluate(() => performance.now());

async function openPage(bench: Bench, path: string): Promise<Page> {
  const page = await bench.browser.newPage({ viewport: { width: 1600, height: 1000 } });
  await page.addInitScript(
    (values) => {
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    },
    { apiBaseUrl: bench.fake.url, access_token: DEFAULT_TOKEN, locale: "en" },
  );
  await page.addInitScript(installProbes);
  await page.goto(bench.origin + path);
  return page;
}

async function driveListRun(bench: Bench, lines: number, keys: number) {
  const drives = Array.from({ length: lines }, (_, i) => `D${i}:`);
  bench.fake.script("GET", "/api/get_config", { body: { ...DEFAULT_SERVER_CONFIG, drive_list: drives } });
  const page = await openPage(bench, "/settings");
  const area = page.locator('[data-card="system-config"] textarea[name="drive-list"]');
  await page.waitForFunction(
    () => document.querySelector<HTMLTextAreaElement>('textarea[name="drive-list"]')?.value.startsWith("D0:"),
    undefined,
    { timeout: 600_000, polling: 50 },
  );
  await nextFrame(page);
  const loadMs = await sinceNavigation(page);
  const { longestTask } = await probes(page);
  await area.focus();
  await area.press("Control+End");
  for (let i = 0; i < keys; i++) {
    await area.press("x");
    await page.waitForFunction(
      (count) => (window as unknown as { __bench: PageProbes }).__bench.keyToFrame.length >= count,
      i + 1,
      { timeout: 600_000 },
    );
  }
  const { keyToFrame } = await probes(page);
  await page.close();
  return { loadMs, longestTask, keyMs: median(keyToFrame) };
}

async function launcherRun(bench: Bench, items: number, keys: number) {
  const paths = Array.from({ length: items }, (_, i) => `C:\\Big\\item-${i}.exe`);
  setLauncherGroups(bench.fake.state, DEFAULT_TOKEN, [{ name: "Big", items: paths }]);
  const page = await openPage(bench, "/launcher-panel");
  await page.locator(".launcher-more").waitFor({ timeout: 600_000 });
  await nextFrame(page);
  const loadMs = await sinceNavigation(page);
  const { longestTask } = await probes(page);
  // Keys typed into the name filter, each to the frame that shows its matches; then cleared.
  await page.locator(".launcher-filter input").click();
  for (const key of "item-9".slice(0, keys)) {
    await page.keyboard.type(key);
    await nextFrame(page);
  }
  const { keyToFrame } = await probes(page);
  await page.locator(".launcher-filter input").fill("");
  await nextFrame(page);
  await page.locator(".add-item-button").click();
  await page.locator(".launcher-item-dialog input").first().fill("C:\\new.exe");
  const loggedBefore = bench.fake.log.all().at(-1)?.seq ?? 0;
  const confirmedAt = Date.now();
  await page.locator(".launcher-item-dialog").getByRole("button", { name: "Confirm" }).click();
  await bench.fake.log.waitFor(
    (entry) => entry.method === "POST" && entry.path === "/api/launcher_groups" && entry.seq > loggedBefore,
  );
  const saveMs = Date.now() - confirmedAt;
  await page.close();
  return { loadMs, longestTask, filterKeyMs: median(keyToFrame), saveMs };
}

const fmt = (ms: number) => `${ms.toFixed(0)} ms`;

export async function main(args: string[]): Promise<void> {
  const runs = option(args, "--runs", 5);
  const lines = option(args, "--lines", 100_000);
  const keys = option(args, "--keys", 10);
  const only = args.includes("--only") ? args[args.indexOf("--only") + 1] : "";
  const given = args.includes("--static") ? args[args.indexOf("--static") + 1] : "";
  const staticDir = given || (await buildFrontEnd("querrin-big-lists-"));
  const site = await startStaticServer(staticDir);
  const fake = await startFakeServer();
  const browser = await launchChromium();
  const bench: Bench = { browser, origin: site.url, fake };
  try {
    if (only !== "launcher") {
      const results: Awaited<ReturnType<typeof driveListRun>>[] = [];
      for (let run = 0; run < runs; run++) results.push(await driveListRun(bench, lines, keys));
      const of = (key: keyof (typeof results)[0]) => fmt(median(results.map((result) => result[key])));
      console.log(
        `drive list of ${lines} lines: load ${of("loadMs")}, longest task ${of("longestTask")}, ` +
          `key to frame ${of("keyMs")} (medians of ${runs} runs, ${keys} keys each)`,
      );
    }
    if (only !== "drives") {
      const results: Awaited<ReturnType<typeof launcherRun>>[] = [];
      for (let run = 0; run < runs; run++) results.push(await launcherRun(bench, lines, keys));
      const of = (key: keyof (typeof results)[0]) => fmt(median(results.map((result) => result[key])));
      console.log(
        `launcher group of ${lines} items: load ${of("loadMs")}, longest task ${of("longestTask")}, ` +
          `filter key to frame ${of("filterKeyMs")}, Confirm to POST ${of("saveMs")} ` +
          `(medians of ${runs} runs, ${Math.min(keys, 6)} filter keys each)`,
      );
    }
  } finally {
    await browser.close();
    await fake.close();
    await site.close();
    if (!given) rmSync(staticDir, { recursive: true, force: true });
  }
}
