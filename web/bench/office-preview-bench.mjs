// One command for the office preview benchmark: `npm run bench:office` (or `node bench/office-preview-bench.mjs`).
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("office-preview-bench.ts", process.argv.slice(2));
