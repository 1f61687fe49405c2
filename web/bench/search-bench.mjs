// One command for the file search benchmarks: `npm run bench:search` (or `node bench/search-bench.mjs`).
// Loads the TypeScript benchmark through a Vite module runner that stays open while it runs, so the
// benchmark shares the fake server's code (which loads its endpoint modules on demand).
import { fileURLToPath } from "node:url";
import { createServer, createServerModuleRunner } from "vite";

const webDir = fileURLToPath(new URL("..", import.meta.url));
const server = await createServer({
  configFile: `${webDir}/vite.config.ts`,
  root: webDir,
  logLevel: "warn",
  server: { middlewareMode: true, hmr: false, ws: false },
  appType: "custom",
});
const runner = createServerModuleRunner(server.environments.ssr, { hmr: false });
try {
  const bench = await runner.import(`${webDir}/bench/search-bench.ts`);
  await bench.main(process.argv.slice(2));
} finally {
  await runner.close();
  await server.close();
}
