// One command for the viewer release benchmark: `node bench/viewer-release-bench.mjs [--cycles N]`.
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("viewer-release-bench.ts", process.argv.slice(2));
