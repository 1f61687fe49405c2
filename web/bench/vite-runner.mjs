// Runs a TypeScript benchmark's `main(args)` through a Vite module runner that stays open while it
// runs, so the benchmark shares the fake server's code (which loads its endpoint modules on demand).
import { fileURLToPath } from "node:url";
import { createServer, createServerModuleRunner } from "vite";

export async function runTypeScriptBench(benchFile, args) {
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
    const bench = await runner.import(`${webDir}/bench/${benchFile}`);
    await bench.main(args);
  } finally {
    await runner.close();
    await server.close();
  }
}
