// One command for the real-files preview benchmark: `npm run bench:real-preview` (or `node bench/real-preview-bench.mjs`).
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("real-preview-bench.ts", process.argv.slice(2));
