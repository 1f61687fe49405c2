import { readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import type { Plugin } from "vite";

// The PDF viewer fetches the character maps of fonts that a PDF names without embedding them (CJK
// fonts above all) from `<staticFileUrl>/cmaps/`. Its default address is on the public internet, which
// users behind firewalls cannot reach, so the maps of the matching pdf.js release ship with the program.
export const pdfAssetsFolder = "pdfjs/";

export function pdfCharacterMaps(): Plugin {
  return {
    name: "querrin-pdf-character-maps",
    apply: "build",
    generateBundle() {
      const require = createRequire(import.meta.url);
      const maps = join(dirname(require.resolve("pdfjs-dist/package.json")), "cmaps");
      for (const name of readdirSync(maps)) {
        if (!name.endsWith(".bcmap")) continue;
        this.emitFile({
          type: "asset",
          fileName: `${pdfAssetsFolder}cmaps/${name}`,
          source: readFileSync(join(maps, name)),
        });
      }
    },
  };
}
