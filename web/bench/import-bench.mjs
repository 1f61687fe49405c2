// One command for the import benchmark: `npm run bench:import` (or `node bench/import-bench.mjs`).
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("import-bench.ts", process.argv.slice(2));
