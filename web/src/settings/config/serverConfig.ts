// The server's configuration as the "System Configuration" card edits it: the form, its values before
// and after a load, and the update body with its fixed key order.
import { fieldsOf, textField, wholeListOf } from "@/app/intake/fields";
import { PORT_RANGE } from "@/shared/portRange";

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

export type ConfigField = keyof ServerConfig;

/** Holds every field except those the last reply did not let the card read. */
export type ConfigUpdateBody = { current_password: string } & Partial<ServerConfig>;

export interface ConfigForm {
  serverName: string;
  /** null while not loaded. */
  portHttps: number | null;
  portHttp: number | null;
  driveListText: string;
  openLinkAfterBoot: boolean;
  hideConsoleOnStartup: boolean;
  maxBatch: number | null;
  hotKeys: HotKeyItem[];
  currentPassword: string;
  /** Fields of the last reply that could not be read: their controls show them as not loaded and
   * the update body leaves them out, so a save never writes a stand-in over the server's value. */
  notLoaded: ConfigField[];
}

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
    notLoaded: [],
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
  form.notLoaded = [];
}

/** A whole number in range, also when sent as a decimal text ("8443"). */
function wholeNumber(value: unknown, range: { min: number; max: number }): number | undefined {
  const number = typeof value === "string" && /^\s*\d+\s*$/.test(value) ? Number(value) : value;
  return typeof number === "number" && Number.isInteger(number) && number >= range.min && number <= range.max
    ? number
    : undefined;
}

/** A boolean, also when sent as the text "true" or "false". */
function flag(value: unknown): boolean | undefined {
  if (typeof value === "boolean") return value;
  return value === "true" ? true : value === "false" ? false : undefined;
}

/** The drives as the text area's lines: a list of texts, or a text sent in place of the list. A list
 * holding anything else cannot be shown as lines, nor saved back without losing it: not loaded. */
function driveLines(value: unknown): string | undefined {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  return wholeListOf(value, (drive) => textField(drive) ?? null)?.join("\n");
}

/** A row's field: a text, or "" when the server left it out; anything else cannot be read. */
const rowText = (value: unknown): string | null => (value === undefined ? "" : (textField(value) ?? null));

function readHotKeyRow(value: unknown): HotKeyItem | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const [name, hotKey, param] = [rowText(fields.name), rowText(fields.hot_key), rowText(fields.param)];
  return name === null || hotKey === null || param === null ? null : { name, hot_key: hotKey, param };
}

/** Every row whole, or the list is not loaded: a row left out would be dropped by the next save. */
function hotKeyRows(value: unknown): HotKeyItem[] | undefined {
  if (value === null || value === undefined) return [];
  return wholeListOf(value, readHotKeyRow) ?? undefined;
}

/** Maps a GET reply into the form. A field that cannot be read, or that the reply lacks, is marked
 * not loaded; the lists read a missing value as empty and the console switch as off. The current
 * password is never filled from the server. */
export function applyReply(form: ConfigForm, reply: Partial<Record<ConfigField, unknown>>): void {
  const notLoaded: ConfigField[] = [];
  const read = <T>(field: ConfigField, value: T | undefined, absent: T): T => {
    if (value !== undefined) return value;
    notLoaded.push(field);
    return absent;
  };
  form.serverName = read("server_name", textField(reply.server_name), "");
  form.portHttps = read("port_https", wholeNumber(reply.port_https, PORT_RANGE), null);
  form.portHttp = read("port_http", wholeNumber(reply.port_http, PORT_RANGE), null);
  form.driveListText = read("drive_list", driveLines(reply.drive_list), "");
  form.hotKeys = read("hot_keys", hotKeyRows(reply.hot_keys), []);
  form.openLinkAfterBoot = read("open_link_after_boot", flag(reply.open_link_after_boot), false);
  const hideConsole =
    reply.hide_console_on_startup === undefined ? false : flag(reply.hide_console_on_startup);
  form.hideConsoleOnStartup = read("hide_console_on_startup", hideConsole, false);
  form.maxBatch = read("max_batch", wholeNumber(reply.max_batch, MAX_BATCH_RANGE), null);
  form.notLoaded = notLoaded;
}

/** One drive a line, each trimmed, empty lines dropped; null when nothing is left. */
export function driveListFromText(driveListText: string): string[] | null {
  const drives = driveListText
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
  return drives.length > 0 ? drives : null;
}

/** The update body, keys in the order the server lists them, the fields not loaded left out; hot key
 * rows go as they stand. */
export function configUpdateBody(form: ConfigForm): ConfigUpdateBody {
  const body: ConfigUpdateBody = {
    current_password: form.currentPassword,
    server_name: form.serverName,
    // A number not loaded is null: it goes out as nothing rather than as a number nobody typed.
    port_https: form.portHttps ?? undefined,
    port_http: form.portHttp ?? undefined,
    drive_list: driveListFromText(form.driveListText),
    hot_keys:
      form.hotKeys.length > 0
        ? form.hotKeys.map(({ name, hot_key, param }) => ({ name, hot_key, param }))
        : null,
    open_link_after_boot: form.openLinkAfterBoot,
    hide_console_on_startup: form.hideConsoleOnStartup,
    max_batch: form.maxBatch ?? undefined,
  };
  for (const field of form.notLoaded) delete body[field];
  return body;
}
