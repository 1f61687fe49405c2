// One port-scan probe: is a Querrin server listening on this loopback port?

import { apiUrl, ENDPOINTS } from "@/app/api";
import { fetchWithin, TimeoutError, type FetchLike } from "./fetchWithin";

export interface FoundService {
  url: string;
  version: string;
}

/** Always plain http on the loopback name, whatever the page or the stored base URL use. */
export function serviceUrl(port: number): string {
  return `http://localhost:${port}`;
}

async function readVersion(reply: Response): Promise<string> {
  if (!reply.ok) return "";
  const body: unknown = await reply.json();
  const ver = typeof body === "object" && body !== null ? (body as { ver?: unknown }).ver : undefined;
  return typeof ver === "string" ? ver : "";
}

/** The service on `port`, or null for anything that is not a Querrin server answering in time. */
export async function probePort(
  port: number,
  timeoutMs: number,
  fetchImpl?: FetchLike,
): Promise<FoundService | null> {
  const url = serviceUrl(port);
  try {
    const version = await fetchWithin(apiUrl(url, ENDPOINTS.ver.path), timeoutMs, readVersion, fetchImpl);
    return version ? { url, version } : null;
  } catch (error) {
    if (!(error instanceof TimeoutError)) console.debug(`Probe of ${url} failed:`, error);
    return null;
  }
}
