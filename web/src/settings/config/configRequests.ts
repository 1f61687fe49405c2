// The configuration card's calls. The current password travels only in the update body.
import { apiFetch, apiRead, ENDPOINTS } from "@/app/api";
import { readServerConfigReply, type ConfigReply } from "@/app/intake/serverConfig";
import type { ConfigUpdateBody } from "./serverConfig";

export type { ConfigReply };

/** The reply's fields; a reply that is no configuration fails like a refused call. */
export function fetchServerConfig(baseUrl: string): Promise<ConfigReply> {
  return apiRead(baseUrl, ENDPOINTS.config, readServerConfigReply);
}

export async function updateServerConfig(baseUrl: string, body: ConfigUpdateBody): Promise<void> {
  await apiFetch(baseUrl, ENDPOINTS.updateConfig, { body });
}
