import { availableParallelism } from "node:os";
import { defineConfig } from "@playwright/test";
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from "./tests/support/chromium.mjs";

export default defineConfig({
  testDir: "tests/e2e",
  testMatch: "**/*.spec.ts",
  fullyParallel: true,
  // One chromium per worker; half the cores leaves room for the servers and the browsers' own threads.
  workers: Math.max(1, Math.floor(availableParallelism() / 2)),
  retries: 0,
  // Every worker runs its own chromium, static server and fake server over a large corpus; on a
  // loaded or small machine a reload plus a first search can take longer than the default 5 s.
  expect: { timeout: 10_000 },
  use: {
    browserName: "chromium",
    headless: true,
    launchOptions: { executablePath: CHROMIUM_PATH, args: CHROMIUM_FLAGS },
    trace: "retain-on-failure",
  },
});
