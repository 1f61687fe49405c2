// GET /api/ver: the server's version, open to everyone (also the sign-in probe and the port scan's test).
import type { EndpointRegistry } from "../types";

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/api/ver", (_request, { state }) => ({ json: { ver: state.version } }));
}
