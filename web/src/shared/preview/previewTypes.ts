import { CODE_EXTENSIONS } from "./codeLanguages";
import { MEDIA_EXTENSIONS } from "./mediaTypes";
import type { PreviewType } from "./types";

/**
 * The dialog's own extension rule: text after the last ".", lower-cased; a name without "."
 * is its own extension, so "Makefile" and "LICENSE" can be recognised.
 */
export function previewExtension(name: string): string {
  const dot = name.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(dot + 1)).toLowerCase();
}

const TEXT_EXTENSIONS = [
  "txt",
  "text",
  "log",
  "out",
  "err",
  "trace",
  "debug",
  "readme",
  "license",
  "changelog",
  "authors",
  "contributors",
  "todo",
  "gitignore",
  "gitattributes",
  "dockerignore",
  "npmignore",
  "env",
  "envrc",
  "profile",
  "bashrc",
  "zshrc",
  "hosts",
  "htaccess",
  "htpasswd",
  "robots",
  "properties",
  "config",
  "settings",
  "prefs",
  "manifest",
  "lockfile",
  "version",
  "info",
  "srt",
  "vtt",
  "ass",
  "ssa",
  "sub",
];

/** Checked in this order: the first list holding the extension decides. */
const TYPE_LISTS: [PreviewType, readonly string[]][] = [
  [
    "image",
    ["jpg", "jpeg", "png", "gif", "bmp", "webp", "svg", "ico", "tiff", "tif", "avif", "heic", "heif"],
  ],
  ["office-docx", ["docx", "doc"]],
  ["office-excel", ["xlsx", "xls", "csv"]],
  ["office-pptx", ["pptx", "ppt"]],
  ["office-pdf", ["pdf"]],
  ["markdown", ["md", "markdown", "mdown", "mkd", "mdx"]],
  ["html", ["html", "htm", "xhtml"]],
  ["video", MEDIA_EXTENSIONS],
  ["code", CODE_EXTENSIONS],
  ["text", TEXT_EXTENSIONS],
];

export function previewTypeFor(ext: string): PreviewType {
  return TYPE_LISTS.find(([, exts]) => exts.includes(ext))?.[0] ?? "unsupported";
}

/** Types whose content the dialog fetches and renders itself; the others load their source themselves. */
export function isFetchedType(type: PreviewType): boolean {
  return type === "code" || type === "text" || type === "markdown" || type === "html";
}

/**
 * Spreadsheet files the dialog fetches and draws as a table itself: the spreadsheet viewer reads
 * only workbooks, which are zip archives, and comma-separated values are plain text.
 */
export function isTableFile(ext: string): boolean {
  return ext === "csv";
}
