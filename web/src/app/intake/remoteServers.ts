// The checked reading of the replies of /api/login_remote (GET, POST and DELETE): the map of remote
// servers the signed-in server holds sign-ins to.
//
// API: readRemoteServersReply(reply) -> { tokens } | null
//   null: not an object; `remote_server_tokens` present but neither an object nor null; or no map in
//   a reply that carries something else instead (an `error`, a `message`).
//   tokens undefined: the reply has no map (missing or null), which the card shows as no servers.
//   An entry of the wrong type reads as one without fields; a `base_url` that is not a text or a
//   `protocol` that is not 1, 2 or 3 reads as absent, so neither is shown nor kept.

import { fieldsOf, holdsOnly, textField } from "./fields";

export interface RemoteServerToken {
  base_url?: string;
  protocol?: number;
}

export type RemoteServerTokens = Record<string, RemoteServerToken>;

export interface RemoteServersReply {
  tokens: RemoteServerTokens | undefined;
}

const OWN_FIELDS = ["remote_server_tokens"];
const PROTOCOLS: readonly unknown[] = [1, 2, 3];

function readToken(value: unknown): RemoteServerToken {
  const fields = fieldsOf(value);
  const token: RemoteServerToken = {};
  const baseUrl = textField(fields?.base_url);
  if (baseUrl !== undefined) token.base_url = baseUrl;
  if (PROTOCOLS.includes(fields?.protocol)) token.protocol = fields?.protocol as number;
  return token;
}

/** An entry that reads as it stands: an object with exactly a text address and a known protocol. */
function isWholeToken(value: unknown): boolean {
  const fields = fieldsOf(value);
  if (!fields || typeof fields.base_url !== "string" || !PROTOCOLS.includes(fields.protocol)) return false;
  return holdsOnly(fields, ["base_url", "protocol"]);
}

export function readRemoteServersReply(reply: unknown): RemoteServersReply | null {
  const fields = fieldsOf(reply);
  if (!fields) return null;
  const map = fields.remote_server_tokens;
  if (map === undefined) return holdsOnly(fields, OWN_FIELDS) ? { tokens: undefined } : null;
  if (map === null) return { tokens: undefined };
  const entries = fieldsOf(map);
  if (!entries) return null;
  // A map whose every entry reads as it stands is taken as it is: copying a map of a hundred
  // thousand servers holds the page for a second.
  let whole = true;
  for (const name in entries) {
    if (!isWholeToken(entries[name])) {
      whole = false;
      break;
    }
  }
  if (whole) return { tokens: entries as RemoteServerTokens };
  // fromEntries defines own keys, so a server named "__proto__" stays a server.
  return {
    tokens: Object.fromEntries(Object.entries(entries).map(([name, token]) => [name, readToken(token)])),
  };
}
