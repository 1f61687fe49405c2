import { fileURLToPath, URL } from "node:url";
import { defineConfig } from "vitest/config";
import vue from "@vitejs/plugin-vue";
import { pdfCharacterMaps } from "./build-plugins/pdfCharacterMaps.ts";
import { pdfViewerScripts } from "./build-plugins/pdfViewerScripts.ts";
import { spreadsheetViewerScripts } from "./build-plugins/spreadsheetViewerScripts.ts";
import { wordViewerScripts } from "./build-plugins/wordViewerScripts.ts";
import { viewerChunkName } from "./src/shared/preview/viewerFailures.ts";
import elementPlusStyles from "unplugin-element-plus/vite";
import components from "unplugin-vue-components/vite";
import { ElementPlusResolver } from "unplugin-vue-components/resolvers";

// The host embeds the build output; STATIC_DIR lets a parallel build write elsewhere.
const outDir = process.env.STATIC_DIR ?? fileURLToPath(new URL("../static", import.meta.url));

const unitTests = process.env.VITEST !== undefined;

export default defineConfig({
  base: "/",
  plugins: [
    vue(),
    // The UI library arrives per use: templates name its components and directives, which are
    // imported where used, and every import from it brings that component's own stylesheet,
    // so the entry carries only what the first page paints and each view chunk the rest.
    // Unit tests resolve the same components but load no stylesheets (Node cannot import CSS).
    components({
      resolvers: [ElementPlusResolver({ importStyle: unitTests ? false : "css", directives: true })],
      dts: false,
    }),
    ...(unitTests ? [] : [elementPlusStyles({ useSource: false })]),
    pdfCharacterMaps(),
    pdfViewerScripts(),
    spreadsheetViewerScripts(),
    wordViewerScripts(),
  ],
  resolve: {
    alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) },
  },
  server: { port: 3001, strictPort: true },
  // Module workers, so that a worker can load its own chunks (the highlighter's grammars) on demand.
  worker: {
    format: "es",
    rollupOptions: {
      output: {
        entryFileNames: "assets/async/[name].[hash].js",
        chunkFileNames: "assets/async/[name].[hash].js",
      },
    },
  },
  build: {
    outDir,
    emptyOutDir: true,
    target: "es2020",
    chunkSizeWarningLimit: 8192,
    rollupOptions: {
      onwarn(warning, warn) {
        // pdf.js loads its worker through a direct eval of `require` on its Node-only path, which a
        // page never takes; every other warning still shows.
        if (warning.code === "EVAL" && warning.id?.includes("/pdfjs-dist/")) return;
        warn(warning);
      },
      output: {
        entryFileNames: "assets/[name].[hash].js",
        // The office viewers' libraries are named after them, so that their failures can be told
        // from the client's own by the script address (viewerFailures.ts).
        chunkFileNames: (chunk) =>
          `assets/async/${viewerChunkName(chunk.facadeModuleId) ?? "[name]"}.[hash].js`,
        assetFileNames: (info) =>
          // The entry's stylesheet sits beside the entry bundle; only the views' stylesheets are lazy.
          info.names?.some((n) => n.endsWith(".css") && n !== "index.css")
            ? "assets/async/[name].[hash][extname]"
            : "assets/[name].[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    // Several cases load real grammars, corpora or workers; on a loaded two-core machine that takes
    // far longer than the default 5 s, which only says when a case is taken as hung.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    include: ["src/**/*.test.ts", "tests/unit/**/*.test.ts"],
  },
});
