// The server's configuration as the "System Configuration" card edits it: the form, its values before
// and after a load, and the update body with its fixed key order.

export interface HotKeyItem {
  name: string;
  hot_key: string;
  param: string;
}

/** What GET /api/get_config answers (fields the card does not show are ignored). */
export interface ServerConfig {
  server_name: string;
  port_https: number;
  port_http: number;
  drive_list: string[] | null;
  hot_keys: HotKeyItem[] | null;
  open_link_after_boot: boolean;
  hide_console_on_startup: boolean;
  max_batch: number;
}

export type ConfigUpdateBody = { current_password: string } & ServerConfig;

export interface ConfigForm {
  serverName: string;
  portHttps: number;
  portHttp: number;
  driveListText: string;
  openLinkAfterBoot: boolean;
  hideConsoleOnStartup: boolean;
  maxBatch: number;
  hotKeys: HotKeyItem[];
  currentPassword: string;
}

export const PORT_RANGE = { min: 1, max: 65535 } as const;
export const MAX_BATCH_RANGE = { min: 1, max: 10000 } as const;

export function initialConfigForm(): ConfigForm {
  return {
    serverName: "",
    portHttps: 443,
    portHttp: 80,
    driveListText: "",
    openLinkAfterBoot: false,
    hideConsoleOnStartup: false,
    maxBatch: 1000,
    hotKeys: [],
    currentPassword: "",
  };
}

/** After a failed load; the console switch and the current password keep what they hold. */
export function applyFallback(form: ConfigForm): void {
  form.serverName = "Querrin Server";
  form.portHttps = 443;
  form.portHttp = 80;
  form.driveListText = ["C:", "D:", "E:"].join("\n");
  form.openLinkAfterBoot = true;
  form.maxBatch = 1000;
  form.hotKeys = [];
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const numberOr = (value: unknown, current: number): number =>
  typeof value === "number" && Number.isFinite(value) ? value : current;

function hotKeyRow(value: unknown): HotKeyItem {
  const item = (typeof value === "object" && value !== null ? value : {}) as Record<string, unknown>;
  return { name: text(item.name), hot_key: text(item.hot_key), param: text(item.param) };
}

/** Maps a GET reply into the form. A number the reply lacks keeps the form's value, so that a save
 * never sends an empty number. The current password is never filled from the server. */
export function applyReply(form: ConfigForm, reply: Partial<Record<keyof ServerConfig, unknown>>): void {
  form.serverName = text(reply.server_name);
  form.portHttps = numberOr(reply.port_https, form.portHttps);
  form.portHttp = numberOr(reply.port_http, form.portHttp);
  form.driveListText = Array.isArray(reply.drive_list) ? reply.drive_list.map(text).join("\n") : "";
  form.openLinkAfterBoot = reply.open_link_after_boot === true;
  form.hideConsoleOnStartup = reply.hide_console_on_startup === true;
  form.maxBatch = numberOr(reply.max_batch, form.maxBatch);
  form.hotKeys = Array.isArray(reply.hot_keys) ? reply.hot_keys.map(hotKeyRow) : [];
}

/** One drive a line, each trimmed, empty lines dropped; null when nothing is left. */
export function driveListFromText(driveListText: string): string[] | null {
  const drives = driveListText
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
  return drives.length > 0 ? drives : null;
}

/** The update body, keys in the order the server lists them; hot key rows go as they stand. */
export function configUpdateBody(form: ConfigForm): ConfigUpdateBody {
  return {
    current_password: form.currentPassword,
    server_name: form.serverName,
    port_https: form.portHttps,
    port_http: form.portHttp,
    drive_list: driveListFromText(form.driveListText),
    hot_keys:
      form.hotKeys.length > 0
        ? form.hotKeys.map(({ name, hot_key, param }) => ({ name, hot_key, param }))
        : null,
    open_link_after_boot: form.openLinkAfterBoot,
    hide_console_on_startup: form.hideConsoleOnStartup,
    max_batch: form.maxBatch,
  };
}
