import { describe, expect, it } from "vitest";
import {
  MAX_BAR_CONTENT_HEIGHT,
  maxStartPosition,
  pageFromStart,
  scrollTopFromStart,
  startFromScrollTop,
  virtualContentHeight,
  wheelMove,
} from "./resultWindow";
import { pageWindow } from "@/app/api";

describe("window arithmetic", () => {
  it.each([
    [0, 10, 0],
    [5, 10, 0],
    [10, 10, 0],
    [25, 10, 15],
    [50_000_000, 100, 49_999_900],
  ])("total %i with page size %i has the last full window at %i", (total, size, expected) => {
    expect(maxStartPosition(total, size)).toBe(expected);
  });

  it.each([
    [1, 10, 0, 9],
    [3, 10, 20, 29],
    [5, 50, 200, 249],
  ])("page %i of %i rows asks for %i..%i", (page, size, start, end) => {
    expect(pageWindow(page, size)).toEqual({ start, end });
  });

  it.each([
    [0, 10, 1],
    [9, 10, 1],
    [10, 10, 2],
    [15, 10, 2],
    [49_999_900, 100, 500_000],
  ])("start %i with page size %i lies on page %i", (start, size, page) => {
    expect(pageFromStart(start, size)).toBe(page);
  });
});

describe("position bar", () => {
  it.each([
    ["no hits", 0, 0, 400, 0],
    ["a single window", 8, 0, 400, 400],
    ["100 starts at 40 px each", 110, 100, 400, 4400],
    ["5,000 starts at the least step of 2 px", 5010, 5000, 400, 10400],
    ["50 million hits, capped", 50_000_000, 49_999_990, 400, MAX_BAR_CONTENT_HEIGHT],
  ])("content height with %s", (_label, total, maxStart, bar, expected) => {
    expect(virtualContentHeight(total, maxStart, bar)).toBe(expected);
  });

  it("maps every start to its own position and back while the content fits", () => {
    const maxStart = 5000;
    const height = virtualContentHeight(5010, maxStart, 400);
    for (const start of [0, 1, 2, 3, 2499, 4999, 5000]) {
      const top = scrollTopFromStart(start, maxStart, height, 400);
      expect(Number.isInteger(top)).toBe(true);
      expect(startFromScrollTop(top, maxStart, height, 400)).toBe(start);
    }
  });

  it.each([10_000_000, 50_000_000, 2_000_000_000])(
    "reaches the first and last window of %i hits within the capped height",
    (total) => {
      const maxStart = maxStartPosition(total, 10);
      const height = virtualContentHeight(total, maxStart, 400);
      expect(height).toBeLessThanOrEqual(MAX_BAR_CONTENT_HEIGHT);
      const range = height - 400;
      expect(startFromScrollTop(0, maxStart, height, 400)).toBe(0);
      expect(startFromScrollTop(range, maxStart, height, 400)).toBe(maxStart);
      expect(startFromScrollTop(range / 2, maxStart, height, 400)).toBe(Math.round(maxStart / 2));
      expect(scrollTopFromStart(maxStart, maxStart, height, 400)).toBe(range);
    },
  );

  it.each([
    ["below the top", -50, 0],
    ["past the bottom", 1e9, 100],
  ])("clamps a position %s", (_label, top, expected) => {
    expect(startFromScrollTop(top, 100, 4400, 400)).toBe(expected);
  });

  it("maps nothing when there is no travel", () => {
    expect(scrollTopFromStart(5, 0, 400, 400)).toBe(0);
    expect(startFromScrollTop(300, 0, 400, 400)).toBe(0);
    expect(startFromScrollTop(300, 10, 400, 400)).toBe(0);
  });
});

describe("wheelMove", () => {
  it.each([
    ["down from the top", 100, 0, 25, 10, true, 3],
    ["up from the middle", -100, 7, 25, 10, true, 4],
    ["down stops at the last full window", 100, 14, 25, 10, true, 15],
    ["up stops at the first window", -1, 2, 25, 10, true, 0],
    ["up at the top is left to the page", -100, 0, 25, 10, false, 0],
    ["down at the bottom is left to the page", 100, 15, 25, 10, false, 15],
    ["horizontal movement is left to the table", 0, 0, 25, 10, false, 0],
    ["horizontal movement in the middle too", 0, 7, 25, 10, false, 7],
    ["a single window is never moved", 100, 0, 10, 10, false, 0],
    ["no hits", 100, 0, 0, 10, false, 0],
  ])("%s", (_label, deltaY, start, total, size, consume, next) => {
    expect(wheelMove(deltaY, start, total, size)).toEqual({ consume, next });
  });
});
