// Cross-origin permission: the page comes from its own origin (the test's static server or the host's
// asset origin), so every reply, errors and preflights included, carries these headers.
import type { IncomingMessage, ServerResponse } from "node:http";

export const ALLOWED_METHODS = "GET, POST, DELETE, OPTIONS";
export const ALLOWED_HEADERS = "Authorization, x-proxy, Content-Type";

/**
 * `origins` undefined allows every origin; otherwise only the listed ones get permission.
 * `preflightMaxAgeSeconds` is how long a browser may keep a preflight's answer: 0 (the default)
 * makes every preflight show in the request log.
 */
export function applyCors(
  request: IncomingMessage,
  response: ServerResponse,
  origins?: ReadonlySet<string>,
  preflightMaxAgeSeconds = 0,
) {
  const origin = request.headers.origin;
  if (!origin || (origins && !origins.has(origin))) return;
  response.setHeader("Access-Control-Allow-Origin", origin);
  response.setHeader("Vary", "Origin");
  response.setHeader("Access-Control-Allow-Methods", ALLOWED_METHODS);
  response.setHeader("Access-Control-Allow-Headers", ALLOWED_HEADERS);
  response.setHeader("Access-Control-Max-Age", String(preflightMaxAgeSeconds));
}
