// One command for the preview benchmark: `npm run bench:preview` (or `node bench/preview-bench.mjs`).
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("preview-bench.ts", process.argv.slice(2));
