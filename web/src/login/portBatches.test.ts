import { describe, expect, it } from "vitest";
import { portBatches, portCount } from "./portBatches";

const sizes = (start: number, end: number) => [...portBatches(start, end)].map((batch) => batch.length);

describe("portBatches", () => {
  it.each([
    ["the default range", 80, 10000, [...Array(99).fill(100), 21], 9921],
    ["a single port", 8080, 8080, [1], 1],
    ["start above end", 9000, 8000, [], 0],
    ["exactly one full batch", 1, 100, [100], 100],
    ["one port over a batch", 1, 101, [100, 1], 101],
    ["the top of the port space", 65500, 65535, [36], 36],
  ])("%s", (_name, start, end, expectedSizes, expectedCount) => {
    expect(sizes(start, end)).toEqual(expectedSizes);
    expect(portCount(start, end)).toBe(expectedCount);
  });

  it("yields every port once, ascending and consecutive", () => {
    const ports = [...portBatches(95, 305)].flat();
    expect(ports).toEqual(Array.from({ length: 211 }, (_, i) => 95 + i));
  });
});
