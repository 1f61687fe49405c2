// Once per browser-test run: builds the test-only pages that several specs open, and removes them
// when the run ends. Workers find the folder in the environment they inherit.
import { rmSync } from "node:fs";
import { HARNESS_DIR_VARIABLE, buildHarnessPagesInTemp } from "../harness/harness-build";

export default async function globalSetup(): Promise<() => void> {
  const dir = await buildHarnessPagesInTemp();
  process.env[HARNESS_DIR_VARIABLE] = dir;
  return () => rmSync(dir, { recursive: true, force: true });
}
