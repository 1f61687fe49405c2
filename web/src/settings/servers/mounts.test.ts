import { describe, expect, it } from "vitest";
import { keptMountRows, mountBody, mountNodes, newMountRow, unmountBody, type MountRow } from "./mounts";

const row = (fields: Partial<MountRow>): MountRow => ({ ...newMountRow(), ...fields });

describe("mount requests", () => {
  it.each([
    ["a new row", [newMountRow()], []],
    ["monitored without a call-back", [row({ name: "a" })], []],
    ["monitored with a call-back", [row({ name: "a", callback_base_url: "http://cb" })], ["a"]],
    ["unmonitored without a call-back", [row({ name: "a", monitor: false })], ["a"]],
    ["no server", [row({ monitor: false, callback_base_url: "http://cb" })], []],
    [
      "the usable ones, in order",
      [
        row({ name: "b", monitor: false }),
        row({ name: "x" }),
        row({ name: "a", callback_base_url: "http://cb" }),
      ],
      ["b", "a"],
    ],
  ])("keeps of %s: %j", (_name, rows, names) => {
    expect(keptMountRows(rows).map((kept) => kept.name)).toEqual(names);
  });

  it.each([
    [
      "the first monitored row's call-back",
      [
        row({ name: "a", monitor: false, callback_base_url: "http://ignored" }),
        row({ name: "b", callback_base_url: "http://first", callback_protocol: 1 }),
        row({ name: "c", callback_base_url: "http://second", callback_protocol: 2 }),
      ],
      { base_url: "http://first", protocol: 1 },
    ],
    [
      "protocol 3 for a monitored row without one",
      [row({ name: "a", callback_base_url: "http://cb", callback_protocol: undefined })],
      { base_url: "http://cb", protocol: 3 },
    ],
    [
      "an empty call-back when none is monitored",
      [row({ name: "a", monitor: false }), row({ name: "b", monitor: false })],
      { base_url: "", protocol: 3 },
    ],
  ])("sends %s", (_name, kept, callBack) => {
    const body = mountBody(kept);
    expect(body.call_back).toEqual(callBack);
    expect(body.server_names).toEqual(kept.map((r) => ({ name: r.name, monitor: r.monitor })));
  });

  it("unmounts with monitoring on and the fixed call-back", () => {
    expect(unmountBody(["a", "b"])).toEqual({
      server_names: [
        { name: "a", monitor: true },
        { name: "b", monitor: true },
      ],
      call_back: { base_url: "https://localhost", protocol: 3 },
    });
  });

  it("draws each entry with its success line, an unreadable flag as an empty one", () => {
    expect(mountNodes([{ name: "nas-01", success: false }, { name: "b" }])).toEqual([
      {
        id: "nas-01",
        label: "nas-01",
        success: false,
        children: [{ id: "nas-01-success", type: "success", value: false, isChild: true }],
      },
      {
        id: "b",
        label: "b",
        success: undefined,
        children: [{ id: "b-success", type: "success", value: "", isChild: true }],
      },
    ]);
  });
});
