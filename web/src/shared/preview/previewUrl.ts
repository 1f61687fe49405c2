import { ENDPOINTS, apiUrl, headerValue, type QueryParams } from "@/app/api";
import type { FileInfo } from "./types";

/** The server the client talks to names itself so; its files go without a proxy hop. */
const LOCAL_SERVER = "local";

function isRemote(file: FileInfo): boolean {
  return file.server_name !== LOCAL_SERVER;
}

/**
 * Source address of a previewed file. `t` makes every load a new address, so no cached copy of an
 * earlier version is shown. The token is percent-encoded like every query value, as in the shared
 * download address, so a token holding "&" or "+" still arrives whole.
 */
export function buildPreviewUrl(baseUrl: string, token: string, file: FileInfo, now: number): string {
  const query: QueryParams = [
    ["Authorization", token],
    ...(isRemote(file) ? ([["x-proxy", file.server_name]] as const) : []),
    ["t", String(now)],
  ];
  return apiUrl(baseUrl, ENDPOINTS.download.path + encodeURIComponent(file.full_path), query);
}

/** Headers of the dialog's own fetch of a text-like file. */
export function previewFetchHeaders(token: string, file: FileInfo): Record<string, string> {
  return isRemote(file)
    ? { Authorization: token, "x-proxy": headerValue(file.server_name) }
    : { Authorization: token };
}
