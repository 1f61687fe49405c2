// Office preview benchmark on headless Chromium against the fake server: a 20 MB workbook and a 50 MB
// PDF previewed from the file search's rows (probes in office-probes.js). Prints, per file, medians
// over the runs of the longest time the page did not answer, click and reply to the first content
// drawn, the scroll to the end, Escape, and Escape pressed while the file is still on its way (the
// fake holds its reply back) with the longest stall after that close.
// Options: --runs N (default 5), --hold MS (time the preview stays open, default 2000), --early MS
// (Escape this long after the click in the early close, default 300), --slow MS (how long the fake
// holds back that reply, default 1000), --static DIR (a front end built already, instead of a fresh
// build), --scale F (file sizes times F, for a quick run).
// With --first-use it previews instead the small real files of the preview fixtures (a PDF, a
// presentation, a workbook, a Word file) twice each in a fresh page per run, and prints for the first
// preview of each kind (which also loads its viewer's code) and for the second the longest stall,
// click to first content, and click to the start of the file's download.
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "@playwright/test";
import { DEFAULT_TOKEN, startFakeServer } from "../tests/fake-server/server";
import { PREVIEW_FOLDER } from "../tests/fake-server/endpoints/preview-files";
import { startStaticServer } from "../tests/e2e/support/static-server";
import { buildFrontEnd, launchChromium, median, option, webDir } from "./bench-support";

const benchFiles = JSON.parse(readFileSync(join(webDir, "bench/office-files.json"), "utf8")) as {
  folder: string;
  files: { name: string; kind: string; bytes: number }[];
};

type Sample = Record<string, number | null>;

const FIRST_USE_FILES = ["report.pdf", "slides.pptx", "budget.xlsx", "report.docx"];

export async function main(args: string[]): Promise<void> {
  if (args.includes("--first-use")) return firstUse(args);
  const runs = option(args, "--runs", 5);
  const hold = option(args, "--hold", 2000);
  const early = option(args, "--early", 300);
  const slow = option(args, "--slow", 1000);
  const scale = option(args, "--scale", 1);
  const built = args.includes("--static") ? args[args.indexOf("--static") + 1] : undefined;
  const outDir = built ?? (await buildFrontEnd("querrin-office-bench-"));
  const fake = await startFakeServer();
  const site = await startStaticServer(outDir);
  const browser = await launchChromium();
  try {
    const rows = [];
    for (const file of benchFiles.files) {
      const full_path = `${benchFiles.folder}/${file.name}`;
      const reply = await fetch(`${fake.url}/__big-office-files`, {
        method: "POST",
        body: JSON.stringify({ full_path, kind: file.kind, bytes: Math.round(file.bytes * scale) }),
      });
      const { size } = (await reply.json()) as { size: number };
      console.log(`  ${file.name}: ${size} bytes`);
      rows.push({
        name: file.name,
        full_path,
        server_name: "local",
        size,
        modified: 133_500_000_000_000_000,
        folder: false,
        ext: file.kind,
      });
    }
    fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
    const samples = new Map<string, Sample[]>(benchFiles.files.map((file) => [file.name, []]));
    for (let run = 0; run < runs; run++) {
      // A fresh page per run: the first preview of a kind also loads its viewer's code.
      const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
      await page.addInitScript(
        ({ base, token }) => {
          localStorage.setItem("apiBaseUrl", base);
          localStorage.setItem("access_token", token);
          localStorage.setItem("locale", "en");
        },
        { base: fake.url, token: DEFAULT_TOKEN },
      );
      await page.addInitScript({ path: join(webDir, "bench/office-probes.js") });
      page.on("crash", () => console.log("  the page crashed"));
      page.on("pageerror", (error) => console.log("  page error:", error.message));
      await page.goto(`${site.url}/search`);
      await page.locator(".search-input input").fill("bench");
      await page
        .locator(".el-table__body tr.el-table__row")
        .nth(rows.length - 1)
        .waitFor();
      for (const file of benchFiles.files) {
        const probe = (call: "run" | "closeEarly", ms: number) =>
          page.evaluate(
            ([name, method, value]) =>
              (
                window as unknown as {
                  __officeBench: Record<string, (n: string, ms: number) => Promise<Sample>>;
                }
              ).__officeBench[method](name, value),
            [file.name, call, ms] as [string, string, number],
          );
        const sample = await probe("run", hold);
        fake.script("GET", `/api/download/${benchFiles.folder}/${file.name}`, { delayMs: slow, times: 1 });
        Object.assign(sample, await probe("closeEarly", early));
        samples.get(file.name)!.push(sample);
        console.log(
          `  run ${run + 1}, ${file.name}: ${JSON.stringify(sample, (_, v) => (typeof v === "number" ? Math.round(v) : v))}`,
        );
      }
      await page.close();
    }
    printSamples(`Chromium (headless), median of ${runs} runs`, samples);
  } finally {
    await browser.close();
    await site.close();
    await fake.close();
    if (!built) rmSync(outDir, { recursive: true, force: true });
  }
}

async function openSearchPage(
  browser: Browser,
  siteUrl: string,
  fakeUrl: string,
  rowCount: number,
): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
  await page.addInitScript(
    ({ base, token }) => {
      localStorage.setItem("apiBaseUrl", base);
      localStorage.setItem("access_token", token);
      localStorage.setItem("locale", "en");
    },
    { base: fakeUrl, token: DEFAULT_TOKEN },
  );
  await page.addInitScript({ path: join(webDir, "bench/office-probes.js") });
  page.on("crash", () => console.log("  the page crashed"));
  page.on("pageerror", (error) => console.log("  page error:", error.message));
  await page.goto(`${siteUrl}/search`);
  await page.locator(".search-input input").fill("bench");
  await page
    .locator(".el-table__body tr.el-table__row")
    .nth(rowCount - 1)
    .waitFor();
  return page;
}

async function firstUse(args: string[]): Promise<void> {
  const runs = option(args, "--runs", 5);
  const built = args.includes("--static") ? args[args.indexOf("--static") + 1] : undefined;
  const outDir = built ?? (await buildFrontEnd("querrin-office-bench-"));
  const fake = await startFakeServer();
  const site = await startStaticServer(outDir);
  const browser = await launchChromium();
  try {
    const rows = FIRST_USE_FILES.map((name) => ({
      name,
      full_path: `${PREVIEW_FOLDER}/${name}`,
      server_name: "local",
      size: 1000,
      modified: 133_500_000_000_000_000,
      folder: false,
      ext: name.slice(name.lastIndexOf(".") + 1),
    }));
    fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
    const samples = new Map<string, Sample[]>();
    for (const name of FIRST_USE_FILES) samples.set(`${name}, first`, []).set(`${name}, second`, []);
    for (let run = 0; run < runs; run++) {
      const page = await openSearchPage(browser, site.url, fake.url, rows.length);
      for (const name of FIRST_USE_FILES) {
        for (const turn of ["first", "second"]) {
          const sample = await page.evaluate(
            (file) =>
              (
                window as unknown as { __officeBench: { firstUse(n: string): Promise<Sample> } }
              ).__officeBench.firstUse(file),
            name,
          );
          samples.get(`${name}, ${turn}`)!.push(sample);
          console.log(`  run ${run + 1}, ${name}, ${turn}: ${JSON.stringify(sample, rounded)}`);
        }
      }
      await page.close();
    }
    console.log(`\nChromium (headless), median of ${runs} runs, each in a fresh page:`);
    for (const [label, list] of samples) {
      console.log(
        `  ${label.padEnd(20)} longest stall ${medianOf(list, "longestStall")}, ` +
          `click to first content ${medianOf(list, "openToFirstContent")}, ` +
          `click to download ${medianOf(list, "openToDownload")}`,
      );
    }
  } finally {
    await browser.close();
    await site.close();
    await fake.close();
    if (!built) rmSync(outDir, { recursive: true, force: true });
  }
}

const rounded = (_: string, value: unknown) => (typeof value === "number" ? Math.round(value) : value);

function medianOf(list: Sample[], key: string): string {
  const values = list.map((sample) => sample[key]).filter((v): v is number => typeof v === "number");
  return values.length ? `${median(values).toFixed(0)} ms` : "n/a";
}

function printSamples(title: string, samples: Map<string, Sample[]>): void {
  console.log(`\n${title}:`);
  for (const [name, list] of samples) {
    const ms = (key: string) => {
      const values = list.map((sample) => sample[key]).filter((v): v is number => typeof v === "number");
      return values.length ? `${median(values).toFixed(0)} ms` : "n/a";
    };
    console.log(
      `  ${name.padEnd(13)} longest stall ${ms("longestStall")}, click to first content ${ms("openToFirstContent")} ` +
        `(reply to first content ${ms("replyToFirstContent")}), scroll to the end ${ms("scrollToEnd")}, ` +
        `Escape ${ms("escape")}; Escape while loading ${ms("escapeWhileLoading")}, ` +
        `then longest stall ${ms("stallAfterClose")}`,
    );
  }
}
