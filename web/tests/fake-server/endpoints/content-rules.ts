// GET /api/get_rules and POST /api/write_rules: the content-indexing rules and the extension handler
// map, kept per fake server. A write replaces both lists and starts a new write run (write-rules-progress.ts);
// a rule or entry the server cannot read is answered with 400 and an `error` text, and nothing is kept.
import type { EndpointRegistry, FakeRequest, FakeState } from "../types";
import { startWriteRun } from "./write-rules-progress";

export interface StoredRules {
  rules: Record<string, unknown>[];
  ext_handler_map: { ext: string; handler: string }[];
}

const KEY = "contentRules";

/** What the server holds now: empty lists until a test sets them or a write stores them. */
export function storedRules(state: FakeState): StoredRules {
  let stored = state.extra.get(KEY) as StoredRules | undefined;
  if (!stored) {
    stored = { rules: [], ext_handler_map: [] };
    state.extra.set(KEY, stored);
  }
  return stored;
}

export function setStoredRules(state: FakeState, rules: StoredRules): void {
  state.extra.set(KEY, structuredClone(rules));
}

const isText = (value: unknown): value is string => typeof value === "string";
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const RULE_TEXT_FIELDS = ["search_content", "mode", "search_by", "sort_by"] as const;

function invalidRule(rule: unknown, index: number): string | undefined {
  if (!isObject(rule)) return `rule ${index} must be an object`;
  for (const field of RULE_TEXT_FIELDS) {
    if (!isText(rule[field])) return `rule ${index}: ${field} must be a string`;
  }
  if (typeof rule.case_sensitive !== "boolean") return `rule ${index}: case_sensitive must be a boolean`;
  if (typeof rule.sort_asc !== "boolean") return `rule ${index}: sort_asc must be a boolean`;
  if (!Number.isInteger(rule.kind)) return `rule ${index}: kind must be an integer`;
  if (!Array.isArray(rule.content_plugin) || !rule.content_plugin.every(isText)) {
    return `rule ${index}: content_plugin must be an array of strings`;
  }
  return undefined;
}

function invalidBody(body: unknown): string | undefined {
  if (!isObject(body)) return "body must be a JSON object";
  if (!Array.isArray(body.rules)) return "rules must be an array";
  if (!Array.isArray(body.ext_handler_map)) return "ext_handler_map must be an array";
  for (const [index, rule] of body.rules.entries()) {
    const problem = invalidRule(rule, index + 1);
    if (problem) return problem;
  }
  for (const [index, entry] of body.ext_handler_map.entries()) {
    if (!isObject(entry) || !isText(entry.ext) || !isText(entry.handler)) {
      return `ext_handler_map entry ${index + 1} must be {ext, handler} strings`;
    }
  }
  return undefined;
}

function parsed(request: FakeRequest): unknown {
  try {
    return request.json<unknown>();
  } catch {
    return undefined;
  }
}

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/api/get_rules", (request, context) => {
    if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    return { json: storedRules(context.state) };
  });

  registry.route("POST", "/api/write_rules", (request, context) => {
    if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    const body = parsed(request);
    const problem = invalidBody(body);
    if (problem) return { status: 400, json: { error: problem } };
    setStoredRules(context.state, body as StoredRules);
    startWriteRun(context.state);
    return { json: { message: "content rules written" } };
  });
}
