import { describe, expect, it } from "vitest";
import { viewTextLookup } from "./viewTexts";

describe("viewTextLookup", () => {
  const text = viewTextLookup({ open: { en: "Open", zh: "打开" } });

  it.each([
    ["zh", "open", "打开"],
    ["en", "open", "Open"],
    ["fr", "open", "Open"],
    ["zh", "close", "close"],
    ["zh", "constructor", "constructor"],
    ["toString", "open", "Open"],
  ])("%s text of %s is %s", (locale, key, expected) => {
    expect(text(locale, key)).toBe(expected);
  });
});
