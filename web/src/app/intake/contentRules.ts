// The checked reading of GET /api/get_rules: the content-indexing rules and the extension handler
// map. "Update Content Rules" sends both lists back whole, so a reply is used only when both can be
// read whole; anything less is a failed load, never two empty lists that an update would write.
//
// API: readRulesReply(reply) -> { rules, ext_handler_map } | null
//   null: not an object; a list present but not a list of objects; a rule with a known field of the
//   wrong type (a `search_content` that is a number, say); a handler whose `ext` or `handler` is not
//   a text; or neither list in a reply that carries something else instead (an `error`).
//   A list the reply leaves out reads as empty; a handler's missing text reads as "".
//   Fields of a rule that the client does not know go back to the server as they came.

import type { SearchRequest } from "@/search";
import { fieldsOf, holdsOnly, textField, wholeListOf, type Fields } from "./fields";

export type ContentRule = SearchRequest;

export interface ExtHandler {
  ext: string;
  handler: string;
}

export interface ContentRules {
  rules: ContentRule[];
  ext_handler_map: ExtHandler[];
}

const OWN_FIELDS = ["rules", "ext_handler_map"];

type FieldCheck = (value: unknown) => boolean;
const isText: FieldCheck = (value) => typeof value === "string";
const isFlag: FieldCheck = (value) => typeof value === "boolean";
const isNumber: FieldCheck = (value) => typeof value === "number" && Number.isFinite(value);
const isTexts: FieldCheck = (value) => Array.isArray(value) && value.every(isText);
const isObject: FieldCheck = (value) => fieldsOf(value) !== null;

/** The type of every field of a rule that the rule editor reads. */
const RULE_FIELDS: Record<keyof SearchRequest, FieldCheck> = {
  search_content: isText,
  mode: isText,
  case_sensitive: isFlag,
  search_by: isText,
  sort_by: isText,
  sort_asc: isFlag,
  content_plugin: isTexts,
  kind: isNumber,
  start: isNumber,
  end: isNumber,
  path: isText,
  path_mode: isText,
  wildcard_param: isObject,
  ext: isTexts,
  modified_left: isNumber,
  modified_right: isNumber,
  size_left: isNumber,
  size_right: isNumber,
};

const RULE_CHECKS = Object.entries(RULE_FIELDS);

function readRule(value: unknown): ContentRule | null {
  const fields: Fields | null = fieldsOf(value);
  if (!fields) return null;
  for (const [field, check] of RULE_CHECKS) {
    if (fields[field] !== undefined && !check(fields[field])) return null;
  }
  return fields as unknown as ContentRule;
}

function readExtHandler(value: unknown): ExtHandler | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const ext = fields.ext === undefined ? "" : textField(fields.ext);
  const handler = fields.handler === undefined ? "" : textField(fields.handler);
  return ext === undefined || handler === undefined ? null : { ext, handler };
}

const listOf = <T>(value: unknown, read: (entry: unknown) => T | null): T[] | null =>
  value === undefined ? [] : wholeListOf(value, read);

export function readRulesReply(reply: unknown): ContentRules | null {
  const fields = fieldsOf(reply);
  if (!fields) return null;
  if (fields.rules === undefined && fields.ext_handler_map === undefined && !holdsOnly(fields, OWN_FIELDS)) {
    return null;
  }
  const rules = listOf(fields.rules, readRule);
  const handlers = listOf(fields.ext_handler_map, readExtHandler);
  return rules === null || handlers === null ? null : { rules, ext_handler_map: handlers };
}
