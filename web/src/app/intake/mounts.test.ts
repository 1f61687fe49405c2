import { describe, expect, it } from "vitest";
import { readMountsReply } from "./mounts";

describe("readMountsReply", () => {
  it.each<[string, unknown]>([
    ["null", null],
    ["a list", []],
    ['an {"error"} reply', { error: "locked" }],
    ['a {"message"} reply', { message: "Found" }],
    ["the list as null", { server_names: null }],
    ["the list as an object", { server_names: { a: true } }],
    ["a name text in place of an entry", { server_names: [{ name: "a", success: true }, "b"] }],
    ["an entry without a name", { server_names: [{ success: true }] }],
    ["an entry whose name is a number", { server_names: [{ name: 5, success: true }] }],
  ])("cannot use %s", (_shape, reply) => {
    expect(readMountsReply(reply)).toBeNull();
  });

  it.each<[string, unknown, unknown]>([
    ["an empty object", {}, []],
    [
      "entries, a success of the wrong type read as absent",
      {
        server_names: [
          { name: "a", success: true },
          { name: "b", success: "yes" },
        ],
      },
      [{ name: "a", success: true }, { name: "b" }],
    ],
  ])("reads %s", (_shape, reply, entries) => {
    expect(readMountsReply(reply)).toEqual(entries);
  });
});
