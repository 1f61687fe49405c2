// The configuration card's calls. The current password travels only in the update body.
import { ApiError, apiFetch, apiJson, ENDPOINTS } from "@/app/api";
import type { ConfigUpdateBody, ServerConfig } from "./serverConfig";

export type ConfigReply = Partial<Record<keyof ServerConfig, unknown>>;

export async function fetchServerConfig(baseUrl: string): Promise<ConfigReply> {
  const reply = await apiJson<unknown>(baseUrl, ENDPOINTS.config);
  if (typeof reply !== "object" || reply === null || Array.isArray(reply)) {
    throw new ApiError(`${ENDPOINTS.config.path}: reply is not a configuration`);
  }
  return reply as ConfigReply;
}

export async function updateServerConfig(baseUrl: string, body: ConfigUpdateBody): Promise<void> {
  await apiFetch(baseUrl, ENDPOINTS.updateConfig, { body });
}
