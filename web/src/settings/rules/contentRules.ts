// The content-indexing rules and the extension handler map as the server keeps them. A rule is a
// file search request that selects the files to index; its window is always 0..9.
import { entriesOf, fieldsOf, textField } from "@/app/intake/fields";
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

/** A handler entry; one that is not an object cannot be shown and is left out, a field that is not
 * a text reads as empty. */
function readExtHandler(value: unknown): ExtHandler | null {
  const fields = fieldsOf(value);
  return fields ? { ext: textField(fields.ext) ?? "", handler: textField(fields.handler) ?? "" } : null;
}

/** A rule is edited as a file search request: one that is not an object is left out. */
const readRule = (value: unknown): ContentRule | null => (fieldsOf(value) as ContentRule | null) ?? null;

/** The lists of a GET /api/get_rules reply; a list that is missing (or not a list) reads as empty. */
export function rulesOfReply(reply: unknown): ContentRules {
  const fields = fieldsOf(reply);
  return {
    rules: entriesOf(fields?.rules, readRule) ?? [],
    ext_handler_map: entriesOf(fields?.ext_handler_map, readExtHandler) ?? [],
  };
}
