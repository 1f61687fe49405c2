import { describe, expect, test } from "vitest";
import { formatTime, mediaKeyAction, seekTarget, volumeSymbol } from "./mediaControls";

const key = (k: string, mods: { ctrlKey?: boolean; altKey?: boolean } = {}) => ({
  key: k,
  ctrlKey: mods.ctrlKey ?? false,
  altKey: mods.altKey ?? false,
});

describe("player keys", () => {
  test.each([
    ["Ctrl+ArrowLeft", key("ArrowLeft", { ctrlKey: true }), { seekBy: -30 }],
    ["Ctrl+ArrowRight", key("ArrowRight", { ctrlKey: true }), { seekBy: 30 }],
    ["ArrowLeft", key("ArrowLeft"), { seekBy: -5 }],
    ["Alt+ArrowRight", key("ArrowRight", { altKey: true }), { seekBy: 5 }],
    ["Space", key(" "), "togglePlay"],
    ["Ctrl+Space", key(" ", { ctrlKey: true }), "togglePlay"],
    ["Alt+Enter", key("Enter", { altKey: true }), "toggleFullscreen"],
    ["Enter", key("Enter"), null],
    ["ArrowUp", key("ArrowUp"), null],
    ["Escape", key("Escape"), null],
  ])("%s", (_, event, action) => {
    expect(mediaKeyAction(event)).toEqual(action);
  });
});

describe("seeking", () => {
  test.each([
    ["back 30 s from 12 s lands on 0", 12, 60, -30, 0],
    ["back 5 s from 40 s", 40, 60, -5, 35],
    ["forward 5 s 3 s before the end lands on the end", 57, 60, 5, 60],
    ["forward 30 s in the middle", 10, 60, 30, 40],
    ["an unknown end does not bound a forward seek", 10, NaN, 30, 40],
  ])("%s", (_, current, duration, delta, expected) => {
    expect(seekTarget(current, duration, delta)).toBe(expected);
  });
});

describe("time display", () => {
  test.each([
    [0, "0:00"],
    [undefined, "0:00"],
    [NaN, "0:00"],
    [Infinity, "0:00"],
    [5.9, "0:05"],
    [65, "1:05"],
    [3725, "62:05"],
  ])("%s seconds reads %s", (seconds, text) => {
    expect(formatTime(seconds)).toBe(text);
  });

  test.each([
    [true, 80, "\u{1F507}"],
    [false, 0, "\u{1F507}"],
    [false, 49, "\u{1F509}"],
    [false, 50, "\u{1F50A}"],
  ])("muted %s at volume %s shows %s", (muted, volume, symbol) => {
    expect(volumeSymbol(muted, volume)).toBe(symbol);
  });
});
