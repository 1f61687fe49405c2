// The server base URL as application-wide global properties: views read `$apiBaseUrl` once when
// created; the sign-in view and the port scan change it through `$updateApiBaseUrl`.
import type { App } from "vue";
import { reportNotSaved, writeStored } from "@/shared/stored/storageWrite";

export const API_BASE_URL_KEY = "apiBaseUrl";

/** The stored URL when present and not empty, else the default for the page's own protocol. */
export function initialApiBaseUrl(stored: string | null, pageProtocol: string): string {
  if (stored) return stored;
  return pageProtocol === "https:" ? "https://localhost:443" : "http://localhost:80";
}

export function installApiBaseUrl(app: App, initial: string): void {
  const globals = app.config.globalProperties;
  globals.$apiBaseUrl = initial;
  // Stored exactly as given: no check, no normalisation (a trailing "/" stays). A refused write
  // still changes the server for this page; the user is told that it was not kept.
  globals.$updateApiBaseUrl = (url: string) => {
    if (!writeStored(localStorage, API_BASE_URL_KEY, url)) reportNotSaved();
    globals.$apiBaseUrl = url;
  };
}

declare module "vue" {
  interface ComponentCustomProperties {
    $apiBaseUrl: string;
    $updateApiBaseUrl: (url: string) => void;
  }
}
