// Mounted servers as the signed-in server reports them, and the bodies of the mount and unmount calls.
import { booleanField, entriesOf, fieldsOf, textField } from "@/app/intake/fields";
import type { Protocol } from "./remoteServers";

export interface MountRow {
  name: string;
  monitor: boolean;
  callback_base_url: string;
  callback_protocol: Protocol | undefined;
}

export interface CallBack {
  base_url: string;
  protocol: number;
}

export interface MountBody {
  server_names: { name: string; monitor: boolean }[];
  call_back: CallBack;
}

export interface MountNode {
  id: string;
  label: string;
  success: boolean;
  children: [{ id: string; type: "success"; value: boolean; isChild: true }];
}

/** Unmounting names no call-back of its own; the server still expects one. */
export const UNMOUNT_CALL_BACK: Readonly<CallBack> = Object.freeze({
  base_url: "https://localhost",
  protocol: 3,
});

export function newMountRow(): MountRow {
  return { name: "", monitor: true, callback_base_url: "", callback_protocol: 3 };
}

/** A row needs a server, and a call-back address when it is monitored. */
export function keptMountRows(rows: readonly MountRow[]): MountRow[] {
  return rows.filter((row) => row.name !== "" && (!row.monitor || row.callback_base_url !== ""));
}

/** One call-back serves the whole request: the first monitored row's, else an empty address. */
export function mountBody(kept: readonly MountRow[]): MountBody {
  const monitored = kept.find((row) => row.monitor);
  return {
    server_names: kept.map((row) => ({ name: row.name, monitor: row.monitor })),
    call_back: monitored
      ? { base_url: monitored.callback_base_url, protocol: monitored.callback_protocol ?? 3 }
      : { base_url: "", protocol: 3 },
  };
}

export function unmountBody(names: readonly string[]): MountBody {
  return {
    server_names: names.map((name) => ({ name, monitor: true })),
    call_back: { ...UNMOUNT_CALL_BACK },
  };
}

/** One mounted server of the reply; an entry without a name is left out, a `success` that is not a
 * boolean reads as false. */
function readMountNode(value: unknown): MountNode | null {
  const fields = fieldsOf(value);
  const name = textField(fields?.name);
  if (!name) return null;
  const success = booleanField(fields?.success) ?? false;
  return {
    id: name,
    label: name,
    success,
    children: [{ id: `${name}-success`, type: "success", value: success, isChild: true }],
  };
}

export function mountListFromReply(reply: unknown): MountNode[] {
  return entriesOf(fieldsOf(reply)?.server_names, readMountNode) ?? [];
}
