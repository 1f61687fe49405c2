// The launcher panel's records and the pure rules around them: ids, absolute paths, the two naming
// rules (a stored path on load, a typed path on add), reading the server's reply and writing the
// list back.
import { toRaw } from "vue";
import { nextTask } from "@/shared/preview/nextTask";
import { fieldsOf } from "@/app/intake/fields";
import {
  readLauncherGroupsReply,
  readLauncherIcons,
  type LauncherIconMap,
  type WireGroup,
} from "@/app/intake/launcherGroups";

export type PathSource = "Manual" | "Browser";

export interface LauncherItem {
  id: string;
  name: string;
  /** The only field of an item that goes to the server. */
  path: string;
  isFolder: boolean;
  /** "data:image/png;base64,..." or null for the glyph. */
  icon: string | null;
  /** The stored path is not absolute: nothing can be opened until a full path is set. */
  needsPath: boolean;
  pathSource: PathSource;
}

export interface LauncherGroup {
  id: string;
  name: string;
  items: LauncherItem[];
}

export type { LauncherIconMap, WireGroup };

/** Ids live only in the working copy: tile keys, the chosen group, the item a dialog edits. */
export function newLauncherId(now: number = Date.now(), random: number = Math.random()): string {
  return now.toString(36) + random.toString(36).slice(2);
}

const ABSOLUTE_PATH = /^([A-Za-z]:[\\/]|\/|\\\\)/;

export function isAbsoluteLauncherPath(path: string): boolean {
  return ABSOLUTE_PATH.test(path);
}

const segments = (path: string) => path.split(/[/\\]/);

/** The position of the last "/" or "\\" at or before `from`; -1 when there is none. */
const lastSeparator = (path: string, from: number) =>
  from < 0 ? -1 : Math.max(path.lastIndexOf("/", from), path.lastIndexOf("\\", from));

/** Name of a stored path: its last segment, or the one before when it ends with a separator. Read
 * from the end without splitting: a load names every item of a list of any length. */
export function nameFromStoredPath(path: string): string {
  const end = lastSeparator(path, path.length - 1);
  const last = path.slice(end + 1);
  if (last !== "") return last;
  const before = path.slice(lastSeparator(path, end - 1) + 1, Math.max(end, 0));
  return before || path;
}

/** Name of a typed path: its last segment, or the whole path when it ends with a separator. */
export function nameFromTypedPath(path: string): string {
  const parts = segments(path);
  return parts[parts.length - 1] || path;
}

/** The dialog's path as it is kept: trimmed, and without one pair of surrounding quotes. */
export function cleanTypedPath(typed: string): string {
  const path = typed.trim();
  const quoted = path.length >= 2 && (path[0] === '"' || path[0] === "'") && path.endsWith(path[0]);
  return quoted ? path.slice(1, -1).trim() : path;
}

export const endsWithSeparator = (path: string) => path.endsWith("/") || path.endsWith("\\");

export function iconUrl(icons: LauncherIconMap, path: string): string | null {
  const entry = Object.hasOwn(icons, path) ? icons[path] : undefined;
  return typeof entry?.icon_base64 === "string" ? `data:image/png;base64,${entry.icon_base64}` : null;
}

export function itemFromStoredPath(
  path: string,
  icons: LauncherIconMap,
  id: string = newLauncherId(),
): LauncherItem {
  const absolute = isAbsoluteLauncherPath(path);
  return {
    id,
    name: nameFromStoredPath(path),
    path,
    isFolder: false,
    icon: iconUrl(icons, path),
    needsPath: !absolute,
    pathSource: absolute ? "Manual" : "Browser",
  };
}

/** A new item from the item dialog's (cleaned) path. */
export function itemFromTypedPath(path: string): LauncherItem {
  return {
    id: newLauncherId(),
    name: nameFromTypedPath(path),
    path,
    isFolder: endsWithSeparator(path),
    icon: null,
    needsPath: false,
    pathSource: "Manual",
  };
}

export type LoadedList = { ok: true; groups: LauncherGroup[]; icons: LauncherIconMap } | { ok: false };

/** Items made per task: a list of a hundred thousand is read over several tasks, so that reading
 * it never holds the page in one. */
export const ITEMS_PER_TASK = 10_000;

/** The working copy a reply of GET /api/launcher_groups makes, or a failure when the reply carries
 * no usable list (`readLauncherGroupsReply`). Between slices of `ITEMS_PER_TASK` items it waits
 * for `pause`. */
export async function readLauncherReply(
  reply: unknown,
  pause: () => Promise<void> = nextTask,
): Promise<LoadedList> {
  const read = readLauncherGroupsReply(reply);
  if (!read) return { ok: false };
  const { icons } = read;
  // One new id for the load, numbered on for its entries: an id of its own for each of a hundred
  // thousand items took a noticeable part of the load. No id made alone holds a "-".
  const load = newLauncherId();
  let made = 0;
  const nextId = () => `${load}-${made++}`;
  const groups: LauncherGroup[] = [];
  let untilPause = ITEMS_PER_TASK;
  for (const group of read.groups) {
    const items: LauncherItem[] = [];
    groups.push({ id: nextId(), name: group.name, items });
    for (const path of group.items) {
      items.push(itemFromStoredPath(path, icons, nextId()));
      if (--untilPause === 0) {
        untilPause = ITEMS_PER_TASK;
        await pause();
      }
    }
  }
  return { ok: true, groups, icons };
}

/** The icon map of a reply for the icon refresh; a reply that is not an object gives none. */
export function readReplyIcons(reply: unknown): LauncherIconMap | null {
  const fields = fieldsOf(reply);
  return fields ? readLauncherIcons(fields.icons) : null;
}

/** The POST body: every group in order, empty ones too, with its item paths in order. Read from the
 * plain list under the view's reactive copy: walking a hundred thousand items through it costs
 * seconds. */
export function toWireBody(groups: readonly LauncherGroup[]): { groups: WireGroup[] } {
  return {
    groups: toRaw(groups).map((group) => {
      const plain = toRaw(group);
      return { name: plain.name, items: toRaw(plain.items).map((item) => toRaw(item).path) };
    }),
  };
}
