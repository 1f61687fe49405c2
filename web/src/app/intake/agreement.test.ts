import { describe, expect, it } from "vitest";
import { readAgreementReply } from "./agreement";

describe("readAgreementReply", () => {
  it.each<[string, unknown]>([
    ["null", null],
    ["a list", []],
    ["a text", "<p>terms</p>"],
    ['an {"error"} reply', { error: "locked" }],
    ['a {"message"} reply', { message: "Found" }],
    ["an agreement that is a number", { agreement: 3 }],
    ["an agreement that is null", { agreement: null }],
    ["an agreement that is an object", { agreement: { html: "<p>terms</p>" } }],
  ])("cannot use %s", (_shape, reply) => {
    expect(readAgreementReply(reply)).toBeNull();
  });

  it.each<[string, unknown, string]>([
    ["an agreement", { agreement: "<p>terms</p>" }, "<p>terms</p>"],
    ["an empty object: no agreement text", {}, ""],
  ])("reads %s", (_shape, reply, html) => {
    expect(readAgreementReply(reply)).toBe(html);
  });
});
