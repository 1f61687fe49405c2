// The content-indexing rules and the extension handler map as the server keeps them. A rule is a
// file search request that selects the files to index; its window is always 0..9.
import type { SearchRequest } from "@/search";

export type ContentRule = SearchRequest;

export interface ExtHandler {
  ext: string;
  handler: string;
}

export interface ContentRules {
  rules: ContentRule[];
  ext_handler_map: ExtHandler[];
}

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

/** The lists of a GET /api/get_rules reply; a list that is missing (or not a list) reads as empty. */
export function rulesOfReply(reply: unknown): ContentRules {
  const fields = typeof reply === "object" && reply !== null ? (reply as Record<string, unknown>) : {};
  return {
    rules: Array.isArray(fields.rules) ? (fields.rules as ContentRule[]) : [],
    ext_handler_map: Array.isArray(fields.ext_handler_map) ? (fields.ext_handler_map as ExtHandler[]) : [],
  };
}
