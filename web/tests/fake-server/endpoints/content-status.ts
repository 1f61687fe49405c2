// POST /api/content_status: how many files the server can search (no request body).
import type { EndpointRegistry, FakeState } from "../types";

const KEY = "contentStatus";
export const DEFAULT_SEARCHABLE_FILES = 123456;

export function setSearchableFiles(state: FakeState, count: number): void {
  state.extra.set(KEY, count);
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/api/content_status", (request, context) => {
    if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    const count = (context.state.extra.get(KEY) as number | undefined) ?? DEFAULT_SEARCHABLE_FILES;
    return { json: { searchable_files: count } };
  });
}
