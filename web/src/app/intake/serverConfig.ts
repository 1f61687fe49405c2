// The checked reading of GET /api/get_config at the level of the whole reply. The card reads each
// field on its own (a field it cannot read is "not loaded" and never saved); a reply that carries
// none of the configuration's fields is not a configuration at all, and fails like a refused call,
// so that an update cannot write the card's empty lists over the server's.
//
// API: readServerConfigReply(reply) -> the reply's fields | null
//   null: not an object, or an object without any of CONFIG_FIELDS (`{"error": ...}`, `{}`).

import { fieldsOf, type Fields } from "./fields";

export const CONFIG_FIELDS = [
  "server_name",
  "port_https",
  "port_http",
  "drive_list",
  "hot_keys",
  "open_link_after_boot",
  "hide_console_on_startup",
  "max_batch",
] as const;

export type ConfigField = (typeof CONFIG_FIELDS)[number];
export type ConfigReply = Partial<Record<ConfigField, unknown>>;

export function readServerConfigReply(reply: unknown): ConfigReply | null {
  const fields: Fields | null = fieldsOf(reply);
  if (!fields || !CONFIG_FIELDS.some((field) => Object.hasOwn(fields, field))) return null;
  return fields;
}
