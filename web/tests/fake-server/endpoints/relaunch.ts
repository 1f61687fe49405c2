// GET /api/relaunch: the server "restarts" by counting the request; tests script other statuses.
import type { EndpointRegistry, FakeState } from "../types";

const KEY = "relaunch";

/** Accepted relaunch requests on one server. */
export function relaunchCount(state: FakeState): number {
  return (state.extra.get(KEY) as number | undefined) ?? 0;
}

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/api/relaunch", (request, context) => {
    if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    context.state.extra.set(KEY, relaunchCount(context.state) + 1);
    return { json: { message: "relaunching" } };
  });
}
