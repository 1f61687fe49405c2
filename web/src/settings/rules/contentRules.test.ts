import { describe, expect, it } from "vitest";
import { rulesOfReply } from "./contentRules";

const rule = { search_content: "*.md", mode: "wildcard", kind: 2, start: 0, end: 9 };

describe("rulesOfReply", () => {
  it.each([
    ["null", null, [], []],
    ["lists of the wrong kind", { rules: {}, ext_handler_map: "md=markdown" }, [], []],
    [
      "a null handler entry and a null rule among good ones",
      { rules: [null, rule, 3], ext_handler_map: [{ ext: "md", handler: "markdown" }, null] },
      [rule],
      [{ ext: "md", handler: "markdown" }],
    ],
    [
      "handler fields that are no texts",
      { rules: [], ext_handler_map: [{ ext: 5 }, { handler: "pdf" }, []] },
      [],
      [
        { ext: "", handler: "" },
        { ext: "", handler: "pdf" },
      ],
    ],
  ])("%s", (_label, reply, rules, handlers) => {
    expect(rulesOfReply(reply)).toEqual({ rules, ext_handler_map: handlers });
  });
});
