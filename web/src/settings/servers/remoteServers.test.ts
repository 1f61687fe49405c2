import { describe, expect, it } from "vitest";
import {
  completeRemoteRows,
  DELETE_CREDENTIAL_PLACEHOLDER,
  deleteEntries,
  newRemoteRow,
  serverListFromTokens,
  type RemoteServerEntry,
} from "./remoteServers";

const row = (fields: Partial<RemoteServerEntry>): RemoteServerEntry => ({ ...newRemoteRow(), ...fields });
const full = { name: "nas-01", base_url: "https://nas-01:8443", username: "admin", password: "pw" };

describe("completeRemoteRows", () => {
  it.each([
    ["a complete row", [row(full)], ["nas-01"]],
    ["no password", [row({ ...full, password: "" })], []],
    ["no user name", [row({ ...full, username: "" })], []],
    ["no address", [row({ ...full, base_url: "" })], []],
    ["no name", [row({ ...full, name: "" })], []],
    [
      "the complete ones, in order",
      [row({ ...full, name: "b" }), row({ name: "x" }), row({ ...full, name: "a", protocol: 1 })],
      ["b", "a"],
    ],
    ["only new rows", [newRemoteRow(), newRemoteRow()], []],
  ])("%s", (_name, rows, names) => {
    expect(completeRemoteRows(rows).map((kept) => kept.name)).toEqual(names);
  });

  it("starts a new row on protocol 3 and sends rows as entered", () => {
    expect(newRemoteRow()).toEqual({ name: "", base_url: "", protocol: 3, username: "", password: "" });
    expect(completeRemoteRows([row({ ...full, protocol: 1 })])).toEqual([{ ...full, protocol: 1 }]);
  });
});

describe("server list", () => {
  it("builds one node per server in the map's order, with its two detail nodes", () => {
    const list = serverListFromTokens({
      "build box": { base_url: "http://build:80", protocol: 1 },
      "nas-01": { base_url: "https://nas:8443", protocol: 3 },
    });
    expect(list.map((node) => node.id)).toEqual(["build box", "nas-01"]);
    expect(list[0]).toEqual({
      id: "build box",
      label: "build box",
      base_url: "http://build:80",
      protocol: 1,
      children: [
        { id: "build box-baseurl", type: "baseUrl", value: "http://build:80", isChild: true },
        { id: "build box-protocol", type: "protocol", value: 1, isChild: true },
      ],
    });
  });

  it("shows a server whose fields could not be read with empty detail lines", () => {
    const [node] = serverListFromTokens({ odd: {} });
    expect(node.children.map((detail) => detail.value)).toEqual(["", ""]);
    expect(deleteEntries([node])).toEqual([
      {
        name: "odd",
        base_url: "",
        protocol: undefined,
        username: DELETE_CREDENTIAL_PLACEHOLDER,
        password: DELETE_CREDENTIAL_PLACEHOLDER,
      },
    ]);
  });

  it("deletes with one placeholder credential in every entry", () => {
    const list = serverListFromTokens({
      a: { base_url: "http://a", protocol: 2 },
      b: { base_url: "http://b", protocol: 3 },
    });
    const entries = deleteEntries(list);
    expect(entries).toEqual([
      {
        name: "a",
        base_url: "http://a",
        protocol: 2,
        username: DELETE_CREDENTIAL_PLACEHOLDER,
        password: DELETE_CREDENTIAL_PLACEHOLDER,
      },
      {
        name: "b",
        base_url: "http://b",
        protocol: 3,
        username: DELETE_CREDENTIAL_PLACEHOLDER,
        password: DELETE_CREDENTIAL_PLACEHOLDER,
      },
    ]);
  });
});
