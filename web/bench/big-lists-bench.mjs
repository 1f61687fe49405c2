// One command for the long-list benchmark: `npm run bench:lists` (or `node bench/big-lists-bench.mjs`).
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("big-lists-bench.ts", process.argv.slice(2));
