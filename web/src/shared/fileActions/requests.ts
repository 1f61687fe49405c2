// The server requests behind the file actions. Each resolves when the server accepted the request
// and rejects otherwise: an ApiError for a failed status, the platform's error for a failed call
// (a server name that cannot be sent as a header included).

import { apiFetch, apiUrl, ENDPOINTS, storedToken } from "@/app/api";

export interface FileTarget {
  full_path: string;
  server_name: string;
}

export async function requestOpenFile(
  baseUrl: string,
  file: FileTarget,
  admin: boolean,
  options: { proxy?: boolean; workFolder: string },
): Promise<void> {
  await apiFetch(
    baseUrl,
    options.proxy === false ? { ...ENDPOINTS.openFile, proxy: false } : ENDPOINTS.openFile,
    {
      body: { path: file.full_path, work_folder: options.workFolder, admin },
      proxy: file.server_name,
    },
  );
}

export async function requestLocate(
  baseUrl: string,
  file: FileTarget,
  options: { proxy?: boolean } = {},
): Promise<void> {
  await apiFetch(
    baseUrl,
    options.proxy === false ? { ...ENDPOINTS.locate, proxy: false } : ENDPOINTS.locate,
    {
      query: [["path", file.full_path]],
      proxy: file.server_name,
    },
  );
}

/** The address that downloads a file from its owning server; token and server are percent-encoded. */
export function buildDownloadUrl(baseUrl: string, file: FileTarget, token: string = storedToken()): string {
  return apiUrl(baseUrl, ENDPOINTS.download.path + encodeURIComponent(file.full_path), [
    ["Authorization", token],
    ["x-proxy", file.server_name],
  ]);
}

/** Opens an address in a new browsing context that cannot reach back into this page. */
export function openInNewContext(url: string): void {
  window.open(url, "_blank", "noopener");
}
