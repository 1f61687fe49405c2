// Picture-size benchmark in headless Chromium: for SVG pictures of many shapes and noise PNGs of
// growing size, the median over the runs of the longest time the page did not answer while the
// picture was drawn in a window-filling image element (probe: picture-probe.js), and the time to
// drawn. The preview's size bounds for pictures (sizeRules.ts) are read off these figures and the
// real program's (host/bench/picture_bound_bench.py).
// `node bench/picture-bound-bench.mjs [--runs N] [--svg MB,MB] [--png MB,MB]`
import { readFileSync } from "node:fs";
import { chromium } from "@playwright/test";
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from "../tests/support/chromium.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const runs = Number(option("--runs", "3"));
const sizes = (name, fallback) => option(name, fallback).split(",").map(Number);
const probe = readFileSync(new URL("./picture-probe.js", import.meta.url), "utf8");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await chromium.launch({
  executablePath: CHROMIUM_PATH,
  headless: true,
  args: CHROMIUM_FLAGS,
});
try {
  for (const [kind, list] of [
    ["svg", sizes("--svg", "0.5,1,2,4,8")],
    ["png", sizes("--png", "5,10,20,40")],
  ]) {
    for (const megabytes of list) {
      const samples = [];
      for (let run = 0; run < runs; run++) {
        const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
        await page.setContent("<!doctype html><body></body>");
        samples.push(
          await page.evaluate(
            ([source, kind, bytes]) => new Promise((resolve) => new Function(source)(kind, bytes, resolve)),
            [probe, kind, Math.round(megabytes * 1024 * 1024)],
          ),
        );
        await page.close();
      }
      const failed = samples.some((sample) => sample.failed) ? " (failed to draw)" : "";
      console.log(
        `${kind} ${(samples[0].bytes / 1024 / 1024).toFixed(1)} MB: longest stall ` +
          `${median(samples.map((s) => s.longestStall))} ms, drawn after ${median(samples.map((s) => s.drawnMs))} ms${failed}`,
      );
    }
  }
} finally {
  await browser.close();
}
