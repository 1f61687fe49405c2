// Search benchmark on headless Chromium against the fake server with no added latency.
// Prints medians over repeated runs:
//   1. keystroke to request sent, and reply received to rows painted, for windows of 50, 100, 500 rows;
//      then the content search's 100 rows with snippets against the file search's 100 rows, the two
//      views measured in turn in the same run, as ratios;
//   2. wheel scrolling and a position-bar drag across 10,000,000 hits: frames over 16 ms, the longest
//      frame, and the most search requests in flight at once;
//   2b. reply to 100 rows painted with icons off and on, against a plain HTML table of the same rows;
//   3. page heap and DOM nodes after 10,000 window changes of the default 10 rows with icons, sampled along the way (should stay flat).
// Options: --runs N (default 5), --windows N (default 10000), --only typing|content|paint|scroll|memory.
import { rmSync } from "node:fs";
import { type Browser, type CDPSession, type Page } from "@playwright/test";
import { setSyntheticSearch } from "../tests/fake-server/endpoints/search";
import { DEFAULT_TOKEN, startFakeServer, type FakeServer } from "../tests/fake-server/server";
import { startStaticServer } from "../tests/e2e/support/static-server";
import { floorTableInPage, installProbes, type BenchProbes, type FloorTableRequest } from "./search-probes";
import { buildFrontEnd, launchChromium, median, option } from "./bench-support";

// Frame times are vsync-aligned multiples of 16.7 ms; anything longer missed at least one frame.
const FRAME_BUDGET_MS = 17;

const fmt = (ms: number) => `${ms.toFixed(2)} ms`;
const probes = (page: Page) => page.evaluate(() => (window as unknown as { __bench: BenchProbes }).__bench);

interface Bench {
  browser: Browser;
  origin: string;
  fake: FakeServer;
}

/** How a view is opened and typed into: the query it starts from and the key that toggles it. */
interface TypedView {
  path: string;
  storage: (pageSize: number) => Record<string, string>;
  base: string;
  toggle: string;
}

const FILE_SEARCH: TypedView = {
  path: "/search",
  storage: (pageSize) => ({ pageSizePref: String(pageSize), loadIcons: "false" }),
  base: "e",
  toggle: "s",
};

// Prefix matching over the fake's documents: "a" and "an" both have several hundred hits.
const CONTENT_SEARCH: TypedView = {
  path: "/content-search",
  storage: (pageSize) => ({
    contentPageSizePref: String(pageSize),
    contentLoadIcons: "false",
    contentModePref: "prefix",
    contentSnippetPref: "true",
  }),
  base: "a",
  toggle: "n",
};

async function openSearch(bench: Bench, storage: Record<string, string>, path = "/search"): Promise<Page> {
  const page = await bench.browser.newPage({ viewport: { width: 1600, height: 1000 } });
  await page.addInitScript(
    ({ values }) => {
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    },
    {
      values: {
        apiBaseUrl: bench.fake.url,
        access_token: DEFAULT_TOKEN,
        locale: "en",
        ...storage,
      },
    },
  );
  await page.addInitScript(installProbes);
  await page.goto(`${bench.origin}${path}`);
  await page.locator(".search-input input").waitFor();
  return page;
}

/**
 * Waits for the reply after `replies` earlier ones and a paint after it. Rows also change while
 * icons arrive, so a paint alone may still belong to the previous window.
 */
async function waitForPaintAfterReply(page: Page, replies: number): Promise<void> {
  await page.waitForFunction((n) => {
    const probes = (window as unknown as { __bench: BenchProbes }).__bench;
    const received = probes.received[n];
    return received !== undefined && probes.painted.some((time) => time > received);
  }, replies);
}

interface TypingSamples {
  shown: number;
  toRequest: number[];
  toPaint: number[];
  toRendered: number[];
  /** Reply to painted for the same rows as a plain table in the same page, when asked for. */
  plainTable?: number;
  /** The same for the rows written as the view's own markup without its script, when asked for. */
  viewMarkup?: number;
}

/** Each key press changes the query, so each starts exactly one search on an idle view. */
async function typingSamples(
  bench: Bench,
  view: TypedView,
  pageSize: number,
  presses: number,
  options: { icons?: boolean; plainTable?: boolean; viewMarkup?: boolean } = {},
) {
  const storage = view.storage(pageSize);
  if (options.icons) storage[view === CONTENT_SEARCH ? "contentLoadIcons" : "loadIcons"] = "true";
  const page = await openSearch(bench, storage, view.path);
  const input = page.locator(".search-input input");
  await input.click();
  await page.keyboard.type(view.base);
  await page
    .locator(".el-table__body tr.el-table__row")
    .nth(pageSize - 1)
    .waitFor();
  await page.waitForTimeout(300);
  const samples: TypingSamples = { shown: 0, toRequest: [], toPaint: [], toRendered: [] };
  for (let i = 0; i < presses; i++) {
    const before = await probes(page);
    await page.keyboard.press(i % 2 === 0 ? view.toggle : "Backspace");
    await waitForPaintAfterReply(page, before.received.length);
    await page.waitForTimeout(50);
    const after = await probes(page);
    const keydown = after.keydowns.at(-1)!;
    const sent = after.sent.at(-1)!;
    const received = after.received.at(-1)!;
    const painted = after.painted.find((time) => time > received)!;
    samples.toRendered.push(after.rendered.find((time) => time > received)! - received);
    samples.toRequest.push(sent - keydown);
    samples.toPaint.push(painted - received);
  }
  samples.shown = await page.locator(".el-table__body tr.el-table__row").count();
  if (options.viewMarkup)
    samples.viewMarkup = await floorPaint(page, bench.fake.url, pageSize, presses, "view");
  if (options.plainTable)
    samples.plainTable = await floorPaint(page, bench.fake.url, pageSize, presses, "plain");
  await page.close();
  return samples;
}

function typingMedians(samples: TypingSamples) {
  return {
    shown: samples.shown,
    toRequest: median(samples.toRequest),
    toPaint: median(samples.toPaint),
    toRendered: median(samples.toRendered),
  };
}

async function typingBench(bench: Bench, pageSize: number, runs: number) {
  return typingMedians(await typingSamples(bench, FILE_SEARCH, pageSize, runs * 4));
}

/** The two views in turn, four key presses each per round, so both see the same machine. */
async function contentTypingBench(bench: Bench, runs: number) {
  const merged = (list: TypingSamples[]): TypingSamples => ({
    shown: Math.min(...list.map((s) => s.shown)),
    toRequest: list.flatMap((s) => s.toRequest),
    toPaint: list.flatMap((s) => s.toPaint),
    toRendered: list.flatMap((s) => s.toRendered),
  });
  const file: TypingSamples[] = [];
  const content: TypingSamples[] = [];
  for (let round = 0; round < runs; round++) {
    file.push(await typingSamples(bench, FILE_SEARCH, 100, 4));
    content.push(await typingSamples(bench, CONTENT_SEARCH, 100, 4));
  }
  return { file: typingMedians(merged(file)), content: typingMedians(merged(content)) };
}

/**
 * A floor for showing a window: the same rows, fetched the same way, written into the same page as
 * a plain HTML table or as the view's own markup, from the reply read to the frame painted (median
 * of `count`).
 */
async function floorPaint(
  page: Page,
  baseUrl: string,
  rows: number,
  count: number,
  markup: FloorTableRequest["markup"],
): Promise<number> {
  return median(
    await page.evaluate(floorTableInPage, { baseUrl, rows, count, token: DEFAULT_TOKEN, markup }),
  );
}

function frameStats(frames: number[]) {
  const gaps = frames.slice(1).map((time, i) => time - frames[i]);
  return {
    frames: gaps.length,
    over: gaps.filter((gap) => gap > FRAME_BUDGET_MS).length,
    longest: Math.max(...gaps),
  };
}

async function startRecording(page: Page): Promise<void> {
  await page.evaluate(() => {
    const b = (window as unknown as { __bench: BenchProbes }).__bench;
    b.frames.length = 0;
    b.maxInFlight = b.inFlight;
    b.requests = 0;
    b.recordFrames = true;
  });
}

async function stopRecording(page: Page) {
  await page.evaluate(() => {
    (window as unknown as { __bench: BenchProbes }).__bench.recordFrames = false;
  });
  const b = await probes(page);
  return { ...frameStats(b.frames), maxInFlight: b.maxInFlight, requests: b.requests };
}

/** 150 wheel notches over the table, one every 16 ms, then the last window settles. */
async function wheelBench(page: Page) {
  const row = (await page.locator(".el-table__body tr.el-table__row").nth(3).boundingBox())!;
  await page.mouse.move(row.x + 100, row.y + row.height / 2);
  await startRecording(page);
  for (let i = 0; i < 150; i++) {
    await page.mouse.wheel(0, 100);
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(1500);
  return stopRecording(page);
}

/** The thumb dragged from the top to the bottom of the bar in 120 steps over about 3 s, then back. */
async function dragBench(page: Page) {
  const thumb = page.locator(
    "[data-testid=position-bar] .el-scrollbar__bar.is-vertical .el-scrollbar__thumb",
  );
  const bar = (await page.getByTestId("position-bar").boundingBox())!;
  const box = (await thumb.boundingBox())!;
  const x = box.x + box.width / 2;
  await page.mouse.move(x, box.y + box.height / 2);
  await startRecording(page);
  await page.mouse.down();
  for (let i = 1; i <= 120; i++) {
    const fraction = i <= 60 ? i / 60 : (120 - i) / 60;
    await page.mouse.move(x, bar.y + 2 + fraction * (bar.height - 4));
    await page.waitForTimeout(25);
  }
  await page.mouse.up();
  await page.waitForTimeout(1500);
  return stopRecording(page);
}

async function scrollBench(bench: Bench, runs: number) {
  setSyntheticSearch(bench.fake.state, { total: 10_000_000 });
  const wheel = [];
  const drag = [];
  for (let run = 0; run < runs; run++) {
    const page = await openSearch(bench, { pageSizePref: "100", loadIcons: "false" });
    await page.locator(".search-input input").fill("hit");
    await page.getByTestId("position-bar").waitFor();
    await page.waitForTimeout(300);
    wheel.push(await wheelBench(page));
    drag.push(await dragBench(page));
    await page.close();
  }
  setSyntheticSearch(bench.fake.state, null);
  const summary = (list: Awaited<ReturnType<typeof wheelBench>>[]) => ({
    frames: median(list.map((r) => r.frames)),
    over: median(list.map((r) => r.over)),
    longest: median(list.map((r) => r.longest)),
    requests: median(list.map((r) => r.requests)),
    maxInFlight: Math.max(...list.map((r) => r.maxInFlight)),
  });
  return { wheel: summary(wheel), drag: summary(drag) };
}

async function heapSample(cdp: CDPSession) {
  await cdp.send("HeapProfiler.collectGarbage");
  await cdp.send("HeapProfiler.collectGarbage");
  const heap = (await cdp.send("Runtime.getHeapUsage")) as { usedSize: number };
  const dom = (await cdp.send("Memory.getDOMCounters")) as { nodes: number; jsEventListeners: number };
  return { heapMiB: heap.usedSize / 1048576, nodes: dom.nodes, listeners: dom.jsEventListeners };
}

/** Steps the pagination's "next" button from inside the page, each time until the new rows show. */
async function stepWindows(page: Page, count: number): Promise<void> {
  await page.evaluate(async (n) => {
    const firstName = () => document.querySelector(".el-table__body tr.el-table__row td")?.textContent ?? "";
    const next = document.querySelector<HTMLButtonElement>("[data-testid=pagination] .btn-next")!;
    for (let i = 0; i < n; i++) {
      const before = firstName();
      next.click();
      while (firstName() === before) await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }, count);
}

async function memoryBench(bench: Bench, windows: number) {
  setSyntheticSearch(bench.fake.state, { total: 10_000_000 });
  const page = await openSearch(bench, { pageSizePref: "10", sortByPref: "name", sortAscPref: "true" });
  const cdp = await page.context().newCDPSession(page);
  await page.locator(".search-input input").fill("hit");
  await page.locator(".el-table__body tr.el-table__row").nth(9).waitFor();
  const samples = [{ windows: 0, ...(await heapSample(cdp)) }];
  const checkpoints = [1000, 2500, 5000, 7500, 10000].map((n) => Math.round((n * windows) / 10000));
  let done = 0;
  const started = Date.now();
  for (const checkpoint of checkpoints) {
    await stepWindows(page, checkpoint - done);
    done = checkpoint;
    samples.push({ windows: done, ...(await heapSample(cdp)) });
  }
  const seconds = (Date.now() - started) / 1000;
  const shown = await page.locator(".el-table__body tr.el-table__row td").first().textContent();
  await page.close();
  setSyntheticSearch(bench.fake.state, null);
  return { samples, seconds, shown: shown?.trim() };
}

export async function main(args: string[]): Promise<void> {
  const runs = option(args, "--runs", 5);
  const windows = option(args, "--windows", 10000);
  const only = args.includes("--only") ? args[args.indexOf("--only") + 1] : undefined;
  const wanted = (part: string) => only === undefined || only === part;
  const outDir = await buildFrontEnd("querrin-search-bench-");
  const fake = await startFakeServer();
  const site = await startStaticServer(outDir);
  const browser = await launchChromium();
  const bench: Bench = { browser, origin: site.url, fake };
  try {
    if (wanted("typing")) await printTyping(bench, runs);
    if (wanted("typing") || wanted("content")) await printContentTyping(bench, runs);
    if (wanted("paint")) await printPaint(bench, runs);
    if (wanted("scroll")) await printScroll(bench, runs);
    if (wanted("memory")) await printMemory(bench, windows);
  } finally {
    await browser.close();
    await site.close();
    await fake.close();
    rmSync(outDir, { recursive: true, force: true });
  }
}

async function printTyping(bench: Bench, runs: number): Promise<void> {
  console.log(`\nKeystroke to request, reply to rows painted (median of ${runs * 4} key presses):`);
  for (const pageSize of [50, 100, 500]) {
    const r = await typingBench(bench, pageSize, runs);
    console.log(
      `  ${String(pageSize).padStart(3)} rows (${r.shown} shown): keystroke->request ${fmt(r.toRequest)}, reply->rows in DOM ${fmt(r.toRendered)}, reply->painted ${fmt(r.toPaint)}`,
    );
  }
}

async function printContentTyping(bench: Bench, runs: number): Promise<void> {
  console.log(`\nContent search (100 rows with snippets) against the file search (100 rows), in turn:`);
  const { file, content } = await contentTypingBench(bench, runs);
  for (const [name, r] of [
    ["file search   ", file],
    ["content search", content],
  ] as const) {
    console.log(
      `  ${name} (${r.shown} shown): keystroke->request ${fmt(r.toRequest)}, reply->rows in DOM ${fmt(r.toRendered)}, reply->painted ${fmt(r.toPaint)}`,
    );
  }
  const ratio = (a: number, b: number) => `${(a / b).toFixed(2)}x`;
  console.log(
    `  content/file: keystroke->request ${ratio(content.toRequest, file.toRequest)}, reply->painted ${ratio(content.toPaint, file.toPaint)}`,
  );
}

/** Icons off, icons on and the plain-table floor for 100 rows, alternated within one run. */
async function printPaint(bench: Bench, runs: number): Promise<void> {
  const off: number[] = [];
  const on: number[] = [];
  const floor: number[] = [];
  const markup: number[] = [];
  for (let run = 0; run < runs; run++) {
    // The view's markup is copied from a row drawn with icons off, so only that run writes it.
    const withoutIcons = await typingSamples(bench, FILE_SEARCH, 100, 4, {
      plainTable: true,
      viewMarkup: true,
    });
    const withIcons = await typingSamples(bench, FILE_SEARCH, 100, 4, { icons: true, plainTable: true });
    off.push(median(withoutIcons.toPaint));
    on.push(median(withIcons.toPaint));
    floor.push(withoutIcons.plainTable!, withIcons.plainTable!);
    markup.push(withoutIcons.viewMarkup!);
  }
  const [a, b, c, m] = [median(off), median(on), median(floor), median(markup)];
  console.log(`\nReply to 100 rows painted, median of ${runs} alternated runs of 4 key presses:`);
  console.log(`  plain HTML table (the engine's floor): ${fmt(c)}`);
  console.log(`  the view's markup written without its script: ${fmt(m)} (${(m / c).toFixed(2)}x the floor)`);
  console.log(
    `  icons off: ${fmt(a)} (${(a / c).toFixed(2)}x the floor, ${(a / m).toFixed(2)}x the view's markup)`,
  );
  console.log(`  icons on:  ${fmt(b)} (${(b / c).toFixed(2)}x the floor, ${(b / a).toFixed(2)}x icons off)`);
}

async function printScroll(bench: Bench, runs: number): Promise<void> {
  console.log(`\nScrolling 10,000,000 hits, 100-row windows (median of ${runs} runs):`);
  const scroll = await scrollBench(bench, runs);
  for (const [name, r] of Object.entries(scroll)) {
    console.log(
      `  ${name.padEnd(5)}: ${r.over} of ${r.frames} frames over one 16.7 ms frame, longest frame ${fmt(r.longest)}, ` +
        `${r.requests} requests, at most ${r.maxInFlight} in flight`,
    );
  }
}

async function printMemory(bench: Bench, windows: number): Promise<void> {
  console.log(`\nMemory over ${windows} window changes (10-row windows, icons on, after GC):`);
  const memory = await memoryBench(bench, windows);
  for (const s of memory.samples) {
    console.log(
      `  after ${String(s.windows).padStart(5)} windows: heap ${s.heapMiB.toFixed(2)} MiB, ${s.nodes} DOM nodes, ${s.listeners} listeners`,
    );
  }
  console.log(`  (${memory.seconds.toFixed(1)} s; last window starts with ${memory.shown})`);
}
