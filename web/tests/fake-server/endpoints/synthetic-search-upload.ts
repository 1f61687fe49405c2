// POST /__synthetic-search: a test outside the server's process (the real-host tests) makes every
// matching file search answer `total` made-up hits, as `setSyntheticSearch` does in-process; a total
// of null goes back to the corpus.
import type { EndpointRegistry } from "../types";
import { setSyntheticSearch } from "./search";

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/__synthetic-search", (request, { state }) => {
    let total: unknown;
    try {
      total = request.json<{ total: unknown }>().total;
    } catch {
      return { status: 400, json: { message: "body is not JSON" } };
    }
    if (total !== null && !(typeof total === "number" && Number.isInteger(total) && total >= 0)) {
      return { status: 400, json: { message: "total must be a whole number or null" } };
    }
    setSyntheticSearch(state, total === null ? null : { total });
    return { json: { ok: true } };
  });
}
