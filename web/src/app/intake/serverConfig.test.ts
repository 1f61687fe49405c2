import { describe, expect, it } from "vitest";
import { readServerConfigReply } from "./serverConfig";

describe("readServerConfigReply", () => {
  it.each<[string, unknown]>([
    ["null", null],
    ["a list", []],
    ["a text", "ok"],
    ["an empty object", {}],
    ['an {"error"} reply', { error: "configuration locked" }],
    ['a {"message"} reply', { message: "Found" }],
  ])("cannot use %s", (_shape, reply) => {
    expect(readServerConfigReply(reply)).toBeNull();
  });

  it("hands on a reply that carries any field of the configuration, whatever its type", () => {
    const reply = { hot_keys: "ctrl+k", error: "partly locked" };
    expect(readServerConfigReply(reply)).toBe(reply);
  });
});
