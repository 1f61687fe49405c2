// Mounted servers as the signed-in server reports them, and the bodies of the mount and unmount calls.
import type { MountEntry } from "@/app/intake/mounts";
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
  /** Absent when the server sent no flag that could be read: an empty detail line. */
  success?: boolean;
  children: [{ id: string; type: "success"; value: boolean | ""; isChild: true }];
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

/** The nodes of a mount list read by its intake (`readMountsReply`), in reply order. */
export function mountNodes(entries: readonly MountEntry[]): MountNode[] {
  return entries.map(({ name, success }) => ({
    id: name,
    label: name,
    success,
    children: [{ id: `${name}-success`, type: "success", value: success ?? "", isChild: true }],
  }));
}
