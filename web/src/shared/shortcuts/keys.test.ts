import { describe, expect, it } from "vitest";
import { isMacPlatform } from "./keys";

describe("isMacPlatform", () => {
  it.each([
    ["MacIntel", true],
    ["macOS", true],
    ["Linux x86_64", false],
    ["Win32", false],
  ])("platform %j is a Mac: %s", (platform, expected) => {
    expect(isMacPlatform(platform)).toBe(expected);
  });
});
