// The content-indexing rules and the extension handler map as the server keeps them. A rule is a
// file search request that selects the files to index; its window is always 0..9.
import type { ContentRule, ContentRules, ExtHandler } from "@/app/intake/contentRules";

export type { ContentRule, ContentRules, ExtHandler };

export const RULE_WINDOW = { start: 0, end: 9 } as const;

/** What "Add Rule" appends: every file, newest last. */
export function newContentRule(): ContentRule {
  return {
    search_content: "*",
    mode: "wildcard",
    case_sensitive: false,
    search_by: "name",
    sort_by: "modified",
    sort_asc: true,
    content_plugin: [""],
    kind: 2,
    path: "",
    path_mode: "wildcard",
    ...RULE_WINDOW,
  };
}

export function newExtHandler(): ExtHandler {
  return { ext: "", handler: "" };
}
