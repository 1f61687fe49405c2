// Real-files preview benchmark on headless Chromium against the fake server: the Word documents and
// workbooks of the shared fixtures (made by LibreOffice), a 30 MB SVG, a 30 MB log, a clip and the
// same clip cut after 5 KB (real-preview-files.json), each previewed from the file search's row
// (probes in real-preview-probes.js), in one page per run whose viewers' code the two small office
// files have loaded first. Prints, per file, medians over the runs of the
// longest time the page did not answer (from the click until the page has been quiet for a second
// after the first content), click and reply to first content, and the PSS of the page's renderer
// processes before the preview, the highest while it was open, and after it closed (the lowest of
// five readings a second apart once the page is quiet again), and the page's JavaScript heap in use
// before and after, each read after a forced collection (the heap before is read after the PSS).
// Options: --runs N (default 3), --static DIR (a front end built already), --files A,B (only these).
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, CDPSession, Page } from "@playwright/test";
import { PREVIEW_FIXTURE_DIR } from "../tests/fake-server/endpoints/preview-files";
import { DEFAULT_TOKEN, startFakeServer } from "../tests/fake-server/server";
import { startStaticServer } from "../tests/e2e/support/static-server";
import { buildFrontEnd, launchChromium, median, option, webDir } from "./bench-support";

interface BenchFile {
  name: string;
  fixture?: string;
  cutAt?: number;
  contentType?: string;
  kind?: string;
  bytes?: number;
}

const benchFiles = JSON.parse(readFileSync(join(webDir, "bench/real-preview-files.json"), "utf8")) as {
  folder: string;
  files: BenchFile[];
};

type Sample = Record<string, number | string | null>;

/** Previewed unmeasured at the start of each run, so that each viewer's code is loaded already. */
export const WARM_UP = ["business-letter.docx", "debian-releases.xlsx"];

const sleep = (ms: number) => new Promise((settled) => setTimeout(settled, ms));

function pssMb(pid: number): number {
  const line = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8")
    .split("\n")
    .find((text) => text.startsWith("Pss:"));
  return line ? Number(line.split(/\s+/)[1]) / 1024 : 0;
}

/** PSS of every renderer process of the browser: the one page's, while it is the only page. */
async function rendererMb(browserSession: CDPSession): Promise<number> {
  const { processInfo } = (await browserSession.send("SystemInfo.getProcessInfo")) as {
    processInfo: { type: string; id: number }[];
  };
  return processInfo
    .filter((process) => process.type === "renderer")
    .reduce((sum, process) => sum + pssMb(process.id), 0);
}

async function poll<T>(page: Page, expression: string, limitMs = 180_000): Promise<T> {
  const start = Date.now();
  for (;;) {
    const value = (await page.evaluate(expression)) as T;
    if (value) return value;
    if (Date.now() - start > limitMs) throw new Error(`${expression} still false after ${limitMs} ms`);
    await sleep(50);
  }
}

export async function serveFiles(fakeUrl: string): Promise<object[]> {
  const rows = [];
  for (const file of benchFiles.files) {
    const full_path = `${benchFiles.folder}/${file.name}`;
    let size: number;
    if (file.fixture) {
      const bytes = readFileSync(join(PREVIEW_FIXTURE_DIR, file.fixture)).subarray(0, file.cutAt);
      await fetch(`${fakeUrl}/__served-files`, {
        method: "POST",
        body: JSON.stringify({
          full_path,
          content_type: file.contentType,
          base64: Buffer.from(bytes).toString("base64"),
        }),
      });
      size = bytes.length;
    } else {
      const reply = await fetch(`${fakeUrl}/__big-files`, {
        method: "POST",
        body: JSON.stringify({ full_path, kind: file.kind, bytes: file.bytes }),
      });
      size = ((await reply.json()) as { size: number }).size;
    }
    console.log(`  ${file.name}: ${size} bytes`);
    rows.push({
      name: file.name,
      full_path,
      server_name: "local",
      size,
      modified: 133_500_000_000_000_000,
      folder: false,
      ext: file.name.slice(file.name.lastIndexOf(".") + 1),
    });
  }
  return rows;
}

export async function openSearchPage(browser: Browser, siteUrl: string, fakeUrl: string, rows: number) {
  const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
  await page.addInitScript(
    ({ base, token }) => {
      localStorage.setItem("apiBaseUrl", base);
      localStorage.setItem("access_token", token);
      localStorage.setItem("locale", "en");
    },
    { base: fakeUrl, token: DEFAULT_TOKEN },
  );
  await page.addInitScript({ path: join(webDir, "bench/real-preview-probes.js") });
  page.on("crash", () => console.log("  the page crashed"));
  page.on("pageerror", (error) => console.log("  page error:", error.message));
  await page.goto(`${siteUrl}/search`);
  await page.locator(".search-input input").fill("bench");
  await page
    .locator(".el-table__body tr.el-table__row")
    .nth(rows - 1)
    .waitFor();
  return page;
}

/**
 * The page's JavaScript heap in use once its garbage has been collected: what the page still holds,
 * apart from what the engine has freed but not yet given back.
 */
async function heapMb(pageSession: CDPSession): Promise<number> {
  await pageSession.send("HeapProfiler.collectGarbage");
  const { usedSize } = (await pageSession.send("Runtime.getHeapUsage")) as { usedSize: number };
  return usedSize / 2 ** 20;
}

/** One preview: opened, drawn, closed, with the renderer's memory around it. */
async function previewOnce(page: Page, browserSession: CDPSession, name: string): Promise<Sample> {
  const bench = "window.__realPreviewBench";
  const pageSession = await page.context().newCDPSession(page);
  await page.evaluate(`${bench}.quiet()`);
  await poll(page, `${bench}.done()`);
  const before = await rendererMb(browserSession);
  const heapBefore = await heapMb(pageSession);
  await page.evaluate(`${bench}.open(${JSON.stringify(name)})`);
  let during = before;
  let result: Sample | null = null;
  while (!result) {
    during = Math.max(during, await rendererMb(browserSession));
    result = (await page.evaluate(`${bench}.result()`)) as Sample | null;
    if (!result) await sleep(100);
  }
  if (result.failed) throw new Error(`${name}: ${result.failed}`);
  await page.evaluate(`${bench}.close()`);
  await poll(page, `${bench}.closed()`);
  await page.evaluate(`${bench}.quiet()`);
  await poll(page, `${bench}.done()`);
  let after = Infinity;
  for (let reading = 0; reading < 5; reading++) {
    after = Math.min(after, await rendererMb(browserSession));
    await sleep(1000);
  }
  // Read last: the forced collection must not lower the PSS read before it.
  const heapAfter = await heapMb(pageSession);
  await pageSession.detach();
  return { ...result, memoryBefore: before, memoryDuring: during, memoryAfter: after, heapBefore, heapAfter };
}

export async function main(args: string[]): Promise<void> {
  const runs = option(args, "--runs", 3);
  const built = args.includes("--static") ? args[args.indexOf("--static") + 1] : undefined;
  const only = args.includes("--files") ? args[args.indexOf("--files") + 1].split(",") : undefined;
  const outDir = built ?? (await buildFrontEnd("querrin-real-preview-bench-"));
  const fake = await startFakeServer();
  const site = await startStaticServer(outDir);
  const browser = await launchChromium();
  try {
    const rows = await serveFiles(fake.url);
    fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
    const browserSession = await browser.newBrowserCDPSession();
    const names = benchFiles.files.map((file) => file.name).filter((name) => !only || only.includes(name));
    const samples = new Map<string, Sample[]>(names.map((name) => [name, []]));
    for (let run = 0; run < runs; run++) {
      // A page per run, its viewers' code loaded by the small files first: what is measured is
      // the file's own cost, not the first load of a viewer.
      const page = await openSearchPage(browser, site.url, fake.url, rows.length);
      for (const name of WARM_UP) await previewOnce(page, browserSession, name);
      for (const name of names) {
        const sample = await previewOnce(page, browserSession, name);
        samples.get(name)!.push(sample);
        console.log(`  run ${run + 1}, ${name}: ${JSON.stringify(sample, rounded)}`);
      }
      await page.close();
    }
    console.log(`\nChromium (headless), median of ${runs} runs, load average ${loadAverage()}:`);
    for (const [name, list] of samples) console.log(`  ${summary(name, list)}`);
  } finally {
    await browser.close();
    await site.close();
    await fake.close();
    if (!built) rmSync(outDir, { recursive: true, force: true });
  }
}

const rounded = (_: string, value: unknown) => (typeof value === "number" ? Math.round(value) : value);

function loadAverage(): string {
  return readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
}

export function summary(name: string, list: Sample[]): string {
  const of = (key: string) => {
    const values = list.map((sample) => sample[key]).filter((v): v is number => typeof v === "number");
    return values.length ? median(values) : null;
  };
  const ms = (key: string) => (of(key) === null ? "n/a" : `${of(key)!.toFixed(0)} ms`);
  const mb = (key: string) => (of(key) === null ? "n/a" : `${of(key)!.toFixed(0)}`);
  const shown = [...new Set(list.map((sample) => sample.shown))].join("/");
  return (
    `${name.padEnd(21)} ${shown.padEnd(8)} longest stall ${ms("longestStall")}, ` +
    `reply to first content ${ms("replyToFirstContent")} (click ${ms("openToFirstContent")}), ` +
    `memory ${mb("memoryBefore")} / ${mb("memoryDuring")} / ${mb("memoryAfter")} MB` +
    (of("heapAfter") === null ? "" : `, JS heap after collection ${mb("heapBefore")} / ${mb("heapAfter")} MB`)
  );
}
