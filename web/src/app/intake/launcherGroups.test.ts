import { describe, expect, it } from "vitest";
import { readLauncherGroupsReply } from "./launcherGroups";

const TOOLS = { name: "Tools", items: ["C:\\Tools\\app.exe"] };

describe("readLauncherGroupsReply", () => {
  it.each<[string, unknown]>([
    ["a text", "text"],
    ["null", null],
    ["a list", []],
    ['an {"error"} reply', { error: "launcher store locked" }],
    ['a {"message"} reply', { message: "Found" }],
    ["groups as an object", { groups: { Tools: TOOLS } }],
    ["groups as null", { groups: null }],
    ["groups as a text", { groups: "Tools" }],
    ["items not a list", { groups: [{ name: "G", items: "x" }] }],
    ["items not texts", { groups: [{ name: "G", items: [1] }] }],
    ["a group that is not an object", { groups: ["G"] }],
    ["a name that is not text", { groups: [{ name: 3, items: [] }] }],
    ["one bad group among good ones", { groups: [TOOLS, { name: "B" }] }],
  ])("cannot use %s", (_shape, reply) => {
    expect(readLauncherGroupsReply(reply)).toBeNull();
  });

  it.each<[string, unknown]>([
    ["an empty object", {}],
    ["an empty list of groups", { groups: [] }],
    ["icons alone", { icons: { "C:\\a.exe": { icon_base64: "AA==" } } }],
  ])("reads %s as no groups", (_shape, reply) => {
    expect(readLauncherGroupsReply(reply)?.groups).toEqual([]);
  });

  it("keeps the groups of a reply that also says something else, and only usable icons", () => {
    const reply = {
      groups: [TOOLS, { name: "Empty", items: [] }],
      message: "ok",
      icons: {
        a: { icon_base64: "AA==" },
        b: { icon_base64: 7 },
        c: "AA==",
        __proto__: { icon_base64: "x" },
      },
    };
    const read = readLauncherGroupsReply(JSON.parse(JSON.stringify(reply)));
    expect(read?.groups).toEqual([TOOLS, { name: "Empty", items: [] }]);
    expect(read?.icons).toEqual({ a: { icon_base64: "AA==" } });
  });

  it("reads a list of 100,000 items whole", () => {
    const items = Array.from({ length: 100_000 }, (_, i) => `C:\\item-${i}.exe`);
    expect(readLauncherGroupsReply({ groups: [{ name: "Big", items }] })?.groups[0].items).toHaveLength(
      100_000,
    );
  });
});
