// The server's version for the badge, from GET /api/ver.
import { apiJson, ENDPOINTS } from "./api";

/** The first refresh waits at most this long, so that a server that never answers cannot hold back
 * the host-event listeners that are registered after it. */
export const FIRST_VERSION_TIMEOUT_MS = 2000;

/** The reported version, or null when the reply holds no non-empty `ver` text. Throws when the call
 * fails. */
export async function fetchServerVersion(baseUrl: string, signal?: AbortSignal): Promise<string | null> {
  const reply = await apiJson<{ ver?: unknown } | null>(baseUrl, ENDPOINTS.ver, {
    cache: "no-store",
    signal,
  });
  const ver = reply?.ver;
  return typeof ver === "string" && ver !== "" ? ver : null;
}
