// What the Chromium benchmarks share: their options, medians, the front end built for a run and the
// browser they drive.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser } from "@playwright/test";
import { build } from "vite";
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from "../tests/support/chromium.mjs";

export const webDir = fileURLToPath(new URL("..", import.meta.url));

export function option(args: string[], name: string, fallback: number): number {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
}

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** Builds the front end into a new temporary folder named after `prefix`, and returns it. */
export async function buildFrontEnd(prefix: string): Promise<string> {
  const outDir = mkdtempSync(join(tmpdir(), prefix));
  console.log("Building the front end into", outDir);
  await build({
    configFile: join(webDir, "vite.config.ts"),
    root: webDir,
    logLevel: "warn",
    build: { outDir },
  });
  return outDir;
}

export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_FLAGS });
}
