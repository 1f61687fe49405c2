import { availableParallelism } from "node:os";
import { defineConfig } from "@playwright/test";
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from "./tests/support/chromium.mjs";

export default defineConfig({
  testDir: "tests/e2e",
  testMatch: "**/*.spec.ts",
  fullyParallel: true,
  // One chromium per worker; half the cores leaves room for the servers and the browsers' own threads.
  workers: Math.max(1, Math.floor(availableParallelism() / 2)),
  // One retry absorbs a timing flake on a busy machine; a test that fails twice still fails the run,
  // and the list reporter names every test that needed its retry as flaky.
  retries: 1,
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
