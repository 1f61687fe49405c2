// Finds the endpoint modules: every file in endpoints/ registers its own routes, so adding an endpoint
// group never touches the core.
import { readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import type { RegisterEndpoints } from "./types";

const endpointsDir = join(dirname(fileURLToPath(import.meta.url)), "endpoints");

let loaded: Promise<RegisterEndpoints[]> | undefined;

export function endpointModules(): Promise<RegisterEndpoints[]> {
  // A module without `register` is a helper that endpoint modules share.
  loaded ??= Promise.all(
    readdirSync(endpointsDir)
      .filter((file) => file.endsWith(".ts") && !file.endsWith(".test.ts") && !file.endsWith(".d.ts"))
      .sort()
      .map(async (file) => {
        const module = (await import(/* @vite-ignore */ `./endpoints/${file}`)) as {
          register?: RegisterEndpoints;
        };
        return module.register;
      }),
  ).then((registers) => registers.filter((register) => typeof register === "function"));
  return loaded;
}
