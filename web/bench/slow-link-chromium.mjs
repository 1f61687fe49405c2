// The Chromium side of the slow-link benchmark: serves the built front end on loopback, opens it
// in Debian's chromium through Playwright and runs, for each line read on standard input, a page
// expression ({"eval": text}), a script tag ({"install": text}) or a navigation ({"open": path,
// "storage": {...}}), answering each with one JSON line {"value": ...} or {"error": text}.
//   node bench/slow-link-chromium.mjs STATIC_DIR   (from web/; driven by host/bench/slow_link_bench.py)
import { createReadStream, existsSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "@playwright/test";
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from "../tests/support/chromium.mjs";

const staticDir = process.argv[2];
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml" };
const site = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(
    /^(\.\.[/\\])+/,
    "",
  );
  let file = join(staticDir, path);
  // A route of the page, not a file: the page itself.
  if (!existsSync(file) || statSync(file).isDirectory()) file = join(staticDir, "index.html");
  response.setHeader("Content-Type", TYPES[extname(file)] ?? "application/octet-stream");
  createReadStream(file).pipe(response);
});
await new Promise((resolve) => site.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${site.address().port}`;

const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_FLAGS });
const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });

async function run(command) {
  if (command.open !== undefined) {
    await page.goto(origin + "/");
    await page.evaluate((items) => {
      localStorage.clear();
      for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
    }, command.storage ?? {});
    await page.goto(origin + command.open);
    return true;
  }
  if (command.install !== undefined) {
    await page.addScriptTag({ content: command.install });
    return true;
  }
  return page.evaluate(command.eval);
}

const lines = createInterface({ input: process.stdin });
console.log(JSON.stringify({ value: origin }));
for await (const line of lines) {
  try {
    console.log(JSON.stringify({ value: await run(JSON.parse(line)) }));
  } catch (error) {
    console.log(JSON.stringify({ error: String(error) }));
  }
}
await browser.close();
site.close();
