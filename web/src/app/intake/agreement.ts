// The checked reading of GET /api/agreement. Accepting is remembered for the server, so a reply that
// is not the server's agreement must not open the dialog: accepting an empty dialog there would
// record an agreement the user never saw.
//
// API: readAgreementReply(reply) -> the agreement's HTML (not yet cleaned) | null
//   "": an object without `agreement` and without anything else (the server has no agreement text).
//   null: not an object; `agreement` of another type than text; or no `agreement` in a reply that
//   carries something else instead (an `error`, a `message`).

import { fieldsOf, holdsOnly, textField } from "./fields";

const OWN_FIELDS = ["agreement"];

export function readAgreementReply(reply: unknown): string | null {
  const fields = fieldsOf(reply);
  if (!fields) return null;
  if (fields.agreement === undefined) return holdsOnly(fields, OWN_FIELDS) ? "" : null;
  return textField(fields.agreement) ?? null;
}
