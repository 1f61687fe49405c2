import type { Highlighter } from "shiki";

const THEMES = ["github-light", "github-dark"];
const PRELOADED_LANGUAGES = [
  "javascript",
  "typescript",
  "vue",
  "jsx",
  "tsx",
  "html",
  "css",
  "json",
  "markdown",
  "python",
  "java",
  "c",
  "cpp",
  "go",
  "rust",
  "php",
  "shell",
  "bash",
  "sql",
  "yaml",
  "xml",
  "plaintext",
];
/** Built into the highlighter; never listed among the loaded grammars, never loadable. */
const BUILT_IN_LANGUAGES = new Set(["plaintext", "text", "txt", "plain"]);

function createPreviewHighlighter(languages: string[]): Promise<Highlighter | null> {
  return import("shiki")
    .then(({ createHighlighter }) => createHighlighter({ themes: THEMES, langs: languages }))
    .catch((error: unknown) => {
      console.error("Failed to initialize Shiki:", error);
      return null;
    });
}

/** One highlighter for the whole page; a failed creation is not retried. */
let highlighterPromise: Promise<Highlighter | null> | undefined;

export function getHighlighter(): Promise<Highlighter | null> {
  highlighterPromise ??= createPreviewHighlighter(PRELOADED_LANGUAGES);
  return highlighterPromise;
}

/**
 * The highlighting worker's one highlighter. It starts with no grammar and loads each one when a
 * text first needs it: compiling all the preloaded ones would only delay the first file.
 */
let bareHighlighterPromise: Promise<Highlighter | null> | undefined;

export function getBareHighlighter(): Promise<Highlighter | null> {
  bareHighlighterPromise ??= createPreviewHighlighter([]);
  return bareHighlighterPromise;
}

export async function ensureLanguage(highlighter: Highlighter, language: string): Promise<void> {
  if (BUILT_IN_LANGUAGES.has(language) || highlighter.getLoadedLanguages().includes(language)) return;
  try {
    await highlighter.loadLanguage(language as Parameters<Highlighter["loadLanguage"]>[0]);
  } catch (error) {
    // Highlighting in this language then fails and the text shows unhighlighted.
    console.warn(`Failed to load language ${language}:`, error);
  }
}

export function themeName(dark: boolean): string {
  return dark ? "github-dark" : "github-light";
}
