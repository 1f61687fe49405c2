import { availableParallelism } from "node:os";
import { defineConfig } from "@playwright/test";
import { CHROMIUM_FLAGS, TEST_CHROMIUM_PATH } from "./tests/support/chromium.mjs";

// The cores this process may use (a `taskset` narrows them). Each worker runs a chromium whose
// renderer, compositor and network threads together keep about two cores busy, plus its servers.
const cores = availableParallelism();
const workers = Math.max(1, Math.floor(cores / 2));
// The document viewers (PDF, office files, media) render in software and cost several times what a
// view test does; fewer of them at once keeps any one from starving.
const HEAVY_SPECS = ["**/preview.spec.ts", "**/office-preview.spec.ts", "**/hostile-documents.spec.ts"];
const heavyWorkers = Math.max(1, Math.floor(cores / 4));

export default defineConfig({
  testDir: "tests/e2e",
  testMatch: "**/*.spec.ts",
  // The test-only pages are built once here, not once per worker.
  globalSetup: "./tests/e2e/support/global-setup.ts",
  fullyParallel: true,
  workers,
  // One retry absorbs a timing flake on a busy machine; a test that fails twice still fails the run,
  // and the list reporter names every test that needed its retry as flaky.
  retries: 1,
  expect: { timeout: 10_000 },
  use: {
    browserName: "chromium",
    headless: true,
    launchOptions: { executablePath: TEST_CHROMIUM_PATH, args: CHROMIUM_FLAGS },
    // Recording a trace copies out and encodes every frame the page draws and snapshots the page at
    // every step: about a third of a test's CPU. A failing test's retry records one instead.
    trace: "on-first-retry",
  },
  // The slowest tests of a run, listed at its end (the JUnit report has every test's own time).
  reportSlowTests: { max: 10, threshold: 15_000 },
  // The viewers go first: run last, on their few workers, they left the other workers idle for the
  // run's final 40 s; first, the views fill those workers beside them.
  projects: [
    { name: "viewers", testMatch: HEAVY_SPECS, workers: heavyWorkers },
    { name: "views", testIgnore: HEAVY_SPECS },
  ],
});
