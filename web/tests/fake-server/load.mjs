// Loads the fake server's TypeScript from plain Node (benchmarks, manual runs), where Playwright's
// loader is not at hand. Vite compiles it on the fly; its dev server stays open (without watching or
// listening) because the endpoint modules are imported later, when the first fake server starts.
import { fileURLToPath } from "node:url";
import { createServer } from "vite";

/** @returns {Promise<{ module: typeof import("./server"), load: (path: string) => Promise<any>,
 * dispose: () => Promise<void> }>} `load` loads another module of this folder the same way. */
export async function loadFakeServer() {
  const vite = await createServer({
    configFile: false,
    logLevel: "error",
    appType: "custom",
    server: { middlewareMode: true, hmr: false, watch: null },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  const module = await vite.ssrLoadModule(fileURLToPath(new URL("./server.ts", import.meta.url)));
  const load = (path) => vite.ssrLoadModule(fileURLToPath(new URL(path, import.meta.url)));
  return { module, load, dispose: () => vite.close() };
}
