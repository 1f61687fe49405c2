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

/** One highlighter for the whole page; a failed creation is not retried. */
let highlighterPromise: Promise<Highlighter | null> | undefined;

export function getHighlighter(): Promise<Highlighter | null> {
  highlighterPromise ??= import("shiki")
    .then(({ createHighlighter }) => createHighlighter({ themes: THEMES, langs: PRELOADED_LANGUAGES }))
    .catch((error: unknown) => {
      console.error("Failed to initialize Shiki:", error);
      return null;
    });
  return highlighterPromise;
}

async function ensureLanguage(highlighter: Highlighter, language: string): Promise<void> {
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

/** The text as a plain code block, for when it cannot be highlighted: never markup. */
export function plainCodeHtml(text: string): string {
  const escaped = text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  return `<pre><code>${escaped}</code></pre>`;
}

/** Highlighted HTML of `text`; throws when the highlighter exists but cannot render it. */
export async function tryHighlight(text: string, language: string, dark: boolean): Promise<string | null> {
  const highlighter = await getHighlighter();
  if (!highlighter) return null;
  await ensureLanguage(highlighter, language);
  return highlighter.codeToHtml(text, { lang: language, theme: themeName(dark) });
}

/** Highlighted HTML, or the escaped text when highlighting is impossible. */
export async function highlightCode(text: string, language: string, dark: boolean): Promise<string> {
  try {
    return (await tryHighlight(text, language, dark)) ?? plainCodeHtml(text);
  } catch (error) {
    console.error("Shiki highlighting error:", error);
    return plainCodeHtml(text);
  }
}
