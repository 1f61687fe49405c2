// Debian's chromium, as every browser test and benchmark launches it: the machines have no outside
// network, so Playwright's own browser builds are never downloaded, and chromium's background
// services (updates, sync, QUIC probes) are switched off. Each launch gets a fresh profile.
export const CHROMIUM_PATH = "/usr/bin/chromium";

// The browser tests run Debian's headless shell of the same chromium build: it opens a context in
// about a fifth of the CPU time the full browser's headless mode spends on a window with its browser
// UI, and every test opens one. The benchmarks keep the full browser, the engine users run.
export const TEST_CHROMIUM_PATH = "/usr/bin/chromium-headless-shell";

export const CHROMIUM_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
