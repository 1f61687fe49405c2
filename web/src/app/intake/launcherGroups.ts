// The checked reading of GET /api/launcher_groups. The panel saves its list back whole, so a reply
// that does not carry a usable list is a failed load, never an empty panel that a save would then
// write over the server's groups.
//
// API: readLauncherGroupsReply(reply) -> { groups, icons } | null
//   null: not an object; `groups` present but not a list of {name: text, items: texts}; or no
//   `groups` in a reply that carries something else instead (an `error`, a `message`).
//   A reply holding nothing but `icons` (or nothing at all) has no groups: an empty list.
//   `icons` keeps the entries whose `icon_base64` is a text; anything else reads as no icon.

import { fieldsOf, holdsOnly, textField, wholeListOf } from "./fields";

export interface WireGroup {
  name: string;
  items: string[];
}

/** Path -> the server's icon for it. */
export type LauncherIconMap = Record<string, { icon_base64: string }>;

export interface LauncherGroupsReply {
  groups: WireGroup[];
  icons: LauncherIconMap;
}

const OWN_FIELDS = ["groups", "icons"];

function readGroup(value: unknown): WireGroup | null {
  const fields = fieldsOf(value);
  const name = textField(fields?.name);
  const items = wholeListOf(fields?.items, (path) => textField(path) ?? null);
  return name === undefined || items === null ? null : { name, items };
}

const usableIcon = (entry: unknown) => textField(fieldsOf(entry)?.icon_base64) !== undefined;

/** The usable icons of a reply; a map of the wrong type has none. A map whose every entry is usable
 * is taken as it is: copying a map of a hundred thousand paths holds the page for seconds. */
export function readLauncherIcons(value: unknown): LauncherIconMap {
  const fields = fieldsOf(value);
  if (!fields) return {};
  let allUsable = true;
  for (const path in fields) {
    if (!usableIcon(fields[path])) {
      allUsable = false;
      break;
    }
  }
  if (allUsable) return fields as LauncherIconMap;
  // fromEntries defines own keys, so a path such as "__proto__" stays a path.
  return Object.fromEntries(
    Object.entries(fields).flatMap(([path, entry]) =>
      usableIcon(entry) ? [[path, { icon_base64: (entry as { icon_base64: string }).icon_base64 }]] : [],
    ),
  );
}

export function readLauncherGroupsReply(reply: unknown): LauncherGroupsReply | null {
  const fields = fieldsOf(reply);
  if (!fields) return null;
  let groups: WireGroup[] | null;
  if (fields.groups === undefined) groups = holdsOnly(fields, OWN_FIELDS) ? [] : null;
  else groups = wholeListOf(fields.groups, readGroup);
  return groups === null ? null : { groups, icons: readLauncherIcons(fields.icons) };
}
