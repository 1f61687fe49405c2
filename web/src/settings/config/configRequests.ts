// The configuration card's calls. The current password travels only in the update body.
import { apiFetch, apiRead, ENDPOINTS } from "@/app/api";
import { fieldsOf } from "@/app/intake/fields";
import type { ConfigUpdateBody, ServerConfig } from "./serverConfig";

export type ConfigReply = Partial<Record<keyof ServerConfig, unknown>>;

/** The reply's fields; a reply that is not an object fails like a refused call. */
export function fetchServerConfig(baseUrl: string): Promise<ConfigReply> {
  return apiRead(baseUrl, ENDPOINTS.config, fieldsOf);
}

export async function updateServerConfig(baseUrl: string, body: ConfigUpdateBody): Promise<void> {
  await apiFetch(baseUrl, ENDPOINTS.updateConfig, { body });
}
