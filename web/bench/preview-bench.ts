// Preview benchmark on headless Chromium against the fake server: a 50 MB log, a 1 MB source file
// and a 10 MB JSON file, and real files of Debian packages (preview-files.json: Markdown of 96 KB,
// 265 KB and 956 KB, a 661 KB HTML manual, a CSV and a 6.5 MB PDF), previewed from the file
// search's rows (probes in preview-probes.js). Prints,
// per file, medians over the runs of the longest time the page did not answer, the time from the
// reply to the first lines painted, and the time Escape took to close the preview.
// Options: --runs N (default 5), --hold MS (time the preview stays open, default 2000), --static DIR
// (a front end built already, instead of a fresh build), --scale F (file sizes times F, for a quick run),
// --files A,B (only the files of these names).
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { DEFAULT_TOKEN, startFakeServer } from "../tests/fake-server/server";
import { startStaticServer } from "../tests/e2e/support/static-server";
import { buildFrontEnd, launchChromium, median, option, webDir } from "./bench-support";

const benchFiles = JSON.parse(readFileSync(join(webDir, "bench/preview-files.json"), "utf8")) as {
  folder: string;
  /** Made by the fake server (`kind`, `bytes`), or a real file that a Debian package installs (`path`). */
  files: { name: string; kind?: string; bytes?: number; path?: string; package?: string }[];
};

export interface PreviewSample {
  longestStall: number;
  replyToFirstLines: number | null;
  openToFirstLines: number;
  escape: number;
}

const rowOf = (name: string, size: number) => ({
  name,
  full_path: `${benchFiles.folder}/${name}`,
  server_name: "local",
  size,
  modified: 133_500_000_000_000_000,
  folder: false,
  ext: name.slice(name.lastIndexOf(".") + 1),
});

export async function main(args: string[]): Promise<void> {
  const runs = option(args, "--runs", 5);
  const hold = option(args, "--hold", 2000);
  const scale = option(args, "--scale", 1);
  const built = args.includes("--static") ? args[args.indexOf("--static") + 1] : undefined;
  const only = args.includes("--files") ? args[args.indexOf("--files") + 1].split(",") : undefined;
  if (only) benchFiles.files = benchFiles.files.filter((file) => only.includes(file.name));
  const outDir = built ?? (await buildFrontEnd("querrin-preview-bench-"));
  const fake = await startFakeServer();
  const site = await startStaticServer(outDir);
  const browser = await launchChromium();
  const post = (path: string, body: unknown) =>
    fetch(`${fake.url}${path}`, { method: "POST", body: JSON.stringify(body) }).then((reply) => reply.json());
  try {
    const rows = [];
    for (const file of benchFiles.files) {
      const full_path = `${benchFiles.folder}/${file.name}`;
      if (file.path) {
        const bytes = readFileSync(file.path);
        await post("/__served-files", { full_path, base64: bytes.toString("base64") });
        rows.push(rowOf(file.name, bytes.length));
        continue;
      }
      const made = (await post("/__big-files", {
        ...file,
        bytes: Math.round(file.bytes! * scale),
        full_path,
      })) as {
        size: number;
      };
      rows.push(rowOf(file.name, made.size));
    }
    fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
    const samples = new Map<string, PreviewSample[]>(benchFiles.files.map((file) => [file.name, []]));
    for (let run = 0; run < runs; run++) {
      // A fresh page per run: the first code preview also loads and starts the highlighter.
      const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
      await page.addInitScript(
        ({ base, token }) => {
          localStorage.setItem("apiBaseUrl", base);
          localStorage.setItem("access_token", token);
          localStorage.setItem("locale", "en");
        },
        { base: fake.url, token: DEFAULT_TOKEN },
      );
      await page.addInitScript({ path: join(webDir, "bench/preview-probes.js") });
      page.on("crash", () => console.log("  the page crashed"));
      page.on("pageerror", (error) => console.log("  page error:", error.message));
      await page.goto(`${site.url}/search`);
      await page.locator(".search-input input").fill("bench");
      await page
        .locator(".el-table__body tr.el-table__row")
        .nth(rows.length - 1)
        .waitFor();
      for (const file of benchFiles.files) {
        const sample = await page.evaluate(
          ([name, holdMs]) =>
            (
              window as unknown as { __previewBench: { run(n: string, h: number): Promise<PreviewSample> } }
            ).__previewBench.run(name, holdMs),
          [file.name, hold] as [string, number],
        );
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

function printSamples(title: string, samples: Map<string, PreviewSample[]>): void {
  console.log(`\n${title}:`);
  const ms = (values: (number | null)[]) =>
    `${median(values.filter((v): v is number => v !== null)).toFixed(0)} ms`;
  for (const [name, list] of samples) {
    console.log(
      `  ${name.padEnd(16)} longest stall ${ms(list.map((s) => s.longestStall))}, ` +
        `reply to first content ${ms(list.map((s) => s.replyToFirstLines))} ` +
        `(opening to first content ${ms(list.map((s) => s.openToFirstLines))}), ` +
        `Escape ${ms(list.map((s) => s.escape))}; worst stall ${Math.max(...list.map((s) => s.longestStall)).toFixed(0)} ms`,
    );
  }
}
