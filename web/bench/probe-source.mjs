// Prints the search benchmark's in-page probes as one plain script, for engines driven from outside
// Node (the real program through WebKitWebDriver): running it installs `window.__bench` and
// `window.__benchFloorTable` (see search-probes.ts).
import { readFile } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { transformWithOxc } from "vite";

const source = fileURLToPath(new URL("./search-probes.ts", import.meta.url));
const { code } = await transformWithOxc(await readFile(source, "utf8"), source, { lang: "ts" });
const body = code.replace(/^export /gm, "");
process.stdout.write(
  `(() => {\n${body}\ninstallProbes();\nwindow.__benchFloorTable = floorTableInPage;\n})();\n`,
);
