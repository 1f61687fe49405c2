// POST /api/quick_launcher over the corpus: the file search's matching, kind, sorting and windows,
// applied to the fields a quick-launcher request carries. Anything else in the body is not read.
import type { SearchRequest } from "../../../src/search/searchRequest";
import type { EndpointRegistry } from "../types";
import { answerSearch, BadRequest } from "./search";

const QUICK_LAUNCHER_FIELDS = [
  "search_content",
  "mode",
  "case_sensitive",
  "search_by",
  "sort_by",
  "sort_asc",
  "content_plugin",
  "kind",
  "start",
  "end",
] as const;

export function quickLauncherFields(body: Partial<SearchRequest>): Partial<SearchRequest> {
  return Object.fromEntries(
    QUICK_LAUNCHER_FIELDS.filter((field) => field in body).map((field) => [field, body[field]]),
  ) as Partial<SearchRequest>;
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/api/quick_launcher", (request, { state, authorized }) => {
    if (!authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    let body: Partial<SearchRequest>;
    try {
      body = request.json<Partial<SearchRequest>>();
    } catch {
      return { status: 400, json: { message: "body is not JSON" } };
    }
    try {
      return { json: answerSearch(state, quickLauncherFields(body)) };
    } catch (error) {
      if (error instanceof BadRequest) return { status: 400, json: { message: error.message } };
      throw error;
    }
  });
}
