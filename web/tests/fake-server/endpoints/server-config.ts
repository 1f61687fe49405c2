// GET /api/get_config and POST /api/update_config: the server's configuration, kept per fake server.
// An update needs the signed-in account's password and values of the right types and ranges; a bad
// value is answered with 400 and an `error` text, and nothing is stored.
import type { EndpointRegistry, FakeRequest, FakeState } from "../types";
import { accountOfToken, loginSettings } from "./login";

export interface StoredHotKey {
  name: string;
  hot_key: string;
  param: string;
}

export interface StoredConfig {
  server_name: string;
  port_https: number;
  port_http: number;
  drive_list: string[] | null;
  hot_keys: StoredHotKey[] | null;
  open_link_after_boot: boolean;
  hide_console_on_startup: boolean;
  max_batch: number;
}

export const DEFAULT_SERVER_CONFIG: Readonly<StoredConfig> = Object.freeze({
  server_name: "Fake Querrin",
  port_https: 8443,
  port_http: 8080,
  drive_list: ["C:", "D:"],
  hot_keys: [{ name: "default_page", hot_key: "ctrl+alt+q", param: "http://localhost/search" }],
  open_link_after_boot: false,
  hide_console_on_startup: true,
  max_batch: 500,
});

const KEY = "serverConfig";

/** The configuration one server holds now; tests read it after a save. */
export function storedConfig(state: FakeState): StoredConfig {
  let config = state.extra.get(KEY) as StoredConfig | undefined;
  if (!config) {
    config = structuredClone(DEFAULT_SERVER_CONFIG) as StoredConfig;
    state.extra.set(KEY, config);
  }
  return config;
}

const isText = (value: unknown): value is string => typeof value === "string";
const inRange = (value: unknown, min: number, max: number) =>
  Number.isInteger(value) && (value as number) >= min && (value as number) <= max;
const isHotKey = (value: unknown): boolean =>
  typeof value === "object" &&
  value !== null &&
  ["name", "hot_key", "param"].every((field) => isText((value as Record<string, unknown>)[field]));

/** The first field that is missing or wrong, as the server's `error` text. */
function invalidField(body: Record<string, unknown>): string | undefined {
  if (!isText(body.server_name)) return "server_name must be a string";
  if (!inRange(body.port_https, 1, 65535)) return "port_https must be an integer from 1 to 65535";
  if (!inRange(body.port_http, 1, 65535)) return "port_http must be an integer from 1 to 65535";
  if (body.drive_list !== null && !(Array.isArray(body.drive_list) && body.drive_list.every(isText))) {
    return "drive_list must be null or an array of strings";
  }
  if (body.hot_keys !== null && !(Array.isArray(body.hot_keys) && body.hot_keys.every(isHotKey))) {
    return "hot_keys must be null or an array of {name, hot_key, param}";
  }
  if (typeof body.open_link_after_boot !== "boolean") return "open_link_after_boot must be a boolean";
  if (typeof body.hide_console_on_startup !== "boolean") return "hide_console_on_startup must be a boolean";
  if (!inRange(body.max_batch, 1, 10000)) return "max_batch must be an integer from 1 to 10000";
  return undefined;
}

function jsonObject(request: FakeRequest): Record<string, unknown> | undefined {
  try {
    const body = request.json<unknown>();
    return typeof body === "object" && body !== null && !Array.isArray(body)
      ? (body as Record<string, unknown>)
      : undefined;
  } catch {
    return undefined;
  }
}

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/api/get_config", (request, context) => {
    if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    return { json: storedConfig(context.state) };
  });

  registry.route("POST", "/api/update_config", (request, { state }) => {
    const account = accountOfToken(state, String(request.headers.authorization ?? ""));
    if (account === undefined) return { status: 401, json: { message: "Unauthorized" } };
    const body = jsonObject(request);
    if (!body) return { status: 400, json: { error: "body must be a JSON object" } };
    if (
      !isText(body.current_password) ||
      loginSettings(state).accounts.get(account) !== body.current_password
    ) {
      return { status: 403, json: { error: "current password is incorrect" } };
    }
    const problem = invalidField(body);
    if (problem) return { status: 400, json: { error: problem } };
    const config: StoredConfig = {
      server_name: body.server_name as string,
      port_https: body.port_https as number,
      port_http: body.port_http as number,
      drive_list: body.drive_list as string[] | null,
      hot_keys: body.hot_keys as StoredHotKey[] | null,
      open_link_after_boot: body.open_link_after_boot as boolean,
      hide_console_on_startup: body.hide_console_on_startup as boolean,
      max_batch: body.max_batch as number,
    };
    state.extra.set(KEY, config);
    return { json: { message: "configuration updated" } };
  });
}
