// One command for the preview profile: `node bench/preview-profile.mjs [--file sales-50k.xlsx] [--static DIR]`.
import { runTypeScriptBench } from "./vite-runner.mjs";

await runTypeScriptBench("preview-profile.ts", process.argv.slice(2));
