// The checked reading of GET /api/mount: the servers the signed-in server has mounted. The list
// decides which remote servers may be deleted, so a list that cannot be read whole is no list:
// a mounted server left out of it could be deleted.
//
// API: readMountsReply(reply) -> MountEntry[] | null
//   null: not an object; `server_names` present but not a list; any entry without a name text; or
//   no list in a reply that carries something else instead (an `error`, a `message`).
//   A `success` that is not a boolean reads as absent.

import { booleanField, fieldsOf, holdsOnly, textField, wholeListOf } from "./fields";

export interface MountEntry {
  name: string;
  success?: boolean;
}

const OWN_FIELDS = ["server_names"];

function readMountEntry(value: unknown): MountEntry | null {
  const fields = fieldsOf(value);
  const name = textField(fields?.name);
  if (!fields || !name) return null;
  const success = booleanField(fields.success);
  return success === undefined ? { name } : { name, success };
}

export function readMountsReply(reply: unknown): MountEntry[] | null {
  const fields = fieldsOf(reply);
  if (!fields) return null;
  if (fields.server_names === undefined) return holdsOnly(fields, OWN_FIELDS) ? [] : null;
  return wholeListOf(fields.server_names, readMountEntry);
}
