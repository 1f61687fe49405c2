import { describe, expect, it } from "vitest";
import { readRemoteServersReply } from "./remoteServers";

const token = { base_url: "https://a.example:8443", protocol: 3 };

describe("readRemoteServersReply", () => {
  it.each<[string, unknown]>([
    ["null", null],
    ["a list", []],
    ['an {"error"} reply', { error: "locked" }],
    ['a {"message"} reply', { message: "Found" }],
    ["the map as a list", { remote_server_tokens: [token] }],
    ["the map as a text", { remote_server_tokens: "a" }],
  ])("cannot use %s", (_shape, reply) => {
    expect(readRemoteServersReply(reply)).toBeNull();
  });

  it.each<[string, unknown]>([
    ["an empty object", {}],
    ["a null map", { remote_server_tokens: null }],
  ])("reads %s as no list", (_shape, reply) => {
    expect(readRemoteServersReply(reply)).toEqual({ tokens: undefined });
  });

  it("reads entries of the wrong type as entries without those fields", () => {
    const reply = JSON.parse(
      JSON.stringify({
        remote_server_tokens: {
          a: token,
          b: { base_url: { host: "x" }, protocol: "3" },
          c: "https://c.example",
          d: { base_url: "https://d.example", protocol: 7 },
          __proto__: token,
        },
        message: "ok",
      }),
    );
    const tokens = readRemoteServersReply(reply)?.tokens;
    expect(tokens).toEqual({ a: token, b: {}, c: {}, d: { base_url: "https://d.example" } });
    expect(Object.getPrototypeOf(tokens)).toBe(Object.prototype);
  });
});
