// Debian's chromium, as every browser test and benchmark launches it: the machines have no outside
// network, so Playwright's own browser builds are never downloaded, and chromium's background
// services (updates, sync, QUIC probes) are switched off. Each launch gets a fresh profile.
export const CHROMIUM_PATH = "/usr/bin/chromium";

export const CHROMIUM_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
