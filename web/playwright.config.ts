import { availableParallelism } from "node:os";
import { defineConfig } from "@playwright/test";

// Debian's chromium: the machines have no outside network, so Playwright's own browser builds are
// never downloaded. Each launch gets a fresh temporary profile.
const CHROMIUM_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export default defineConfig({
  testDir: "tests/e2e",
  testMatch: "**/*.spec.ts",
  fullyParallel: true,
  // One chromium per worker; half the cores leaves room for the servers and the browsers' own threads.
  workers: Math.max(1, Math.floor(availableParallelism() / 2)),
  retries: 0,
  use: {
    browserName: "chromium",
    headless: true,
    launchOptions: { executablePath: "/usr/bin/chromium", args: CHROMIUM_FLAGS },
    trace: "retain-on-failure",
  },
});
