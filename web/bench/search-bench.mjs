// One command for the file search benchmarks: `npm run bench:search` (or `node bench/search-bench.mjs`).
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("search-bench.ts", process.argv.slice(2));
