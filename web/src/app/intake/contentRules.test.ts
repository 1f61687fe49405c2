import { describe, expect, it } from "vitest";
import { readRulesReply } from "./contentRules";

const rule = { search_content: "*.md", mode: "wildcard", kind: 2, start: 0, end: 9, own_field: { x: 1 } };
const handler = { ext: "md", handler: "markdown" };

describe("readRulesReply", () => {
  it.each<[string, unknown]>([
    ["null", null],
    ["a list", []],
    ['an {"error"} reply', { error: "rules locked" }],
    ['a {"message"} reply', { message: "Found" }],
    ["rules as texts", { rules: ["*.md"], ext_handler_map: [] }],
    ["rules as an object", { rules: { a: rule }, ext_handler_map: [] }],
    ["rules as null", { rules: null, ext_handler_map: [] }],
    ["handlers as a map", { rules: [], ext_handler_map: { md: "markdown" } }],
    ["a null rule among good ones", { rules: [rule, null], ext_handler_map: [] }],
    ["a number as search_content", { rules: [{ ...rule, search_content: 5 }] }],
    ["a text as case_sensitive", { rules: [{ ...rule, case_sensitive: "no" }] }],
    ["a text in place of ext", { rules: [{ ...rule, ext: "md" }] }],
    ["a handler whose ext is a number", { ext_handler_map: [{ ext: 5, handler: "x" }] }],
  ])("cannot use %s", (_shape, reply) => {
    expect(readRulesReply(reply)).toBeNull();
  });

  it.each<[string, unknown, unknown]>([
    ["an empty object", {}, { rules: [], ext_handler_map: [] }],
    ["rules alone", { rules: [rule] }, { rules: [rule], ext_handler_map: [] }],
    [
      "both lists, next to a message, handler texts left out",
      { rules: [rule], ext_handler_map: [handler, { handler: "pdf" }], message: "ok" },
      { rules: [rule], ext_handler_map: [handler, { ext: "", handler: "pdf" }] },
    ],
  ])("reads %s", (_shape, reply, lists) => {
    expect(readRulesReply(reply)).toEqual(lists);
  });

  it("reads 100,000 rules whole", () => {
    const rules = Array.from({ length: 100_000 }, () => rule);
    expect(readRulesReply({ rules, ext_handler_map: [] })?.rules).toHaveLength(100_000);
  });
});
