// Where the built front end is: STATIC_DIR (relative to web/ when relative), else the shared build.
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";

const webDir = fileURLToPath(new URL("../../..", import.meta.url));

export const STATIC_DIR = resolve(webDir, process.env.STATIC_DIR ?? "../static");
