import { describe, expect, it } from "vitest";
import {
  dateToFileTime,
  fileTimeToDate,
  formatDate,
  formatModifiedForClipboard,
  formatRelativeTime,
  formatSize,
  getFileExtension,
  isFileTime,
} from "./format";

const NEW_YEAR_2024_FT = 133485408000000000;

describe("fileTimeToDate / dateToFileTime", () => {
  it.each([
    [NEW_YEAR_2024_FT, Date.UTC(2024, 0, 1)],
    ["133485408000000000", Date.UTC(2024, 0, 1)],
    // Truncation toward zero: the last 9999 ticks belong to the same millisecond.
    ["133485408000009999", Date.UTC(2024, 0, 1)],
    ["133485408000010000", Date.UTC(2024, 0, 1) + 1],
    ["", Date.UTC(1601, 0, 1)],
    [0, Date.UTC(1601, 0, 1)],
  ])("fileTimeToDate(%s)", (input, expectedMs) => {
    expect(fileTimeToDate(input).getTime()).toBe(expectedMs);
  });

  it.each([["1.5"], [1.5], ["abc"], [undefined as unknown as string]])("rejects %s", (input) => {
    expect(() => fileTimeToDate(input)).toThrow();
  });

  it("converts 2024-01-01 UTC to its FILETIME", () => {
    expect(dateToFileTime(new Date(Date.UTC(2024, 0, 1)))).toBe(NEW_YEAR_2024_FT);
  });

  it.each([
    Date.UTC(1601, 0, 1, 0, 0, 0, 1),
    Date.UTC(1969, 11, 31, 23, 59, 59, 999),
    Date.UTC(2024, 1, 29, 12, 34, 56, 789),
    Date.UTC(2107, 5, 30, 1, 2, 3, 4),
  ])("round-trips %d to the same millisecond", (ms) => {
    expect(fileTimeToDate(dateToFileTime(new Date(ms))).getTime()).toBe(ms);
  });
});

describe("formatSize", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.00 KB"],
    [1152, "1.13 KB"],
    [1536, "1.50 KB"],
    [1048575, "1024.00 KB"],
    [1048576, "1.00 MB"],
    [1073741823, "1024.00 MB"],
    [1073741824, "1.00 GB"],
    [5 * 1024 ** 4, "5120.00 GB"],
  ])("%d bytes -> %s", (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});

describe("local date texts", () => {
  it.each([
    [new Date(2024, 2, 5, 9, 7, 3), "2024/3/5 9:7:3"],
    [new Date(2025, 0, 1, 0, 0, 0), "2025/1/1 0:0:0"],
    [new Date(2023, 11, 31, 23, 59, 59), "2023/12/31 23:59:59"],
  ])("formatModifiedForClipboard of %s", (local, text) => {
    expect(formatModifiedForClipboard(dateToFileTime(local))).toBe(text);
  });

  it("formatDate shows the instant in the platform's local format", () => {
    expect(formatDate(NEW_YEAR_2024_FT)).toBe(new Date(Date.UTC(2024, 0, 1)).toLocaleString());
  });
});

describe("values the server did not send, or sent in another form", () => {
  it.each([
    ["missing", undefined],
    ["a text", "1536" as unknown as number],
    ["not a number", NaN],
    ["negative", -1],
    ["endless", Infinity],
  ])("formatSize of a size that is %s is empty", (_label, bytes) => {
    expect(formatSize(bytes)).toBe("");
  });

  it.each([
    ["missing", undefined],
    ["a fraction", 1.5],
    ["negative", -10000],
    ["past the last date", 9e19],
    ["a word", "abc"],
    ["a fractional text", "1.5"],
    ["null", null as unknown as undefined],
  ])("a time that is %s formats as the empty text", (_label, fileTime) => {
    expect(formatDate(fileTime)).toBe("");
    expect(formatModifiedForClipboard(fileTime)).toBe("");
  });

  it.each([
    [NEW_YEAR_2024_FT, true],
    [0, true],
    [1.5, false],
    [-1, false],
    [9e19, false],
    ["133485408000000000", false],
  ])("isFileTime(%s) is %s", (value, expected) => {
    expect(isFileTime(value)).toBe(expected);
  });
});

describe("getFileExtension", () => {
  it.each([
    ["Report.PDF", "pdf"],
    ["archive.tar.gz", "gz"],
    [".bashrc", "bashrc"],
    ["Makefile", ""],
    ["dir.d/notes", ""],
    ["a.b/c", ""],
    ["trailing.", ""],
    ["/srv/docs/Notes.TXT", "txt"],
    ["C:\\docs\\old.Doc", "doc"],
    ["", ""],
  ])("%s -> %s", (name, ext) => {
    expect(getFileExtension(name)).toBe(ext);
  });
});

describe("formatRelativeTime", () => {
  const now = new Date(2024, 2, 20, 12, 0, 0).getTime();
  const minute = 60000;
  const hour = 60 * minute;
  const day = 24 * hour;

  it.each([
    [59 * 1000, "Just now", "刚刚"],
    [-5 * minute, "Just now", "刚刚"],
    [minute, "1m ago", "1分钟前"],
    [59 * minute, "59m ago", "59分钟前"],
    [60 * minute, "1h ago", "1小时前"],
    [23 * hour + 59 * minute, "23h ago", "23小时前"],
    [day, "1d ago", "1天前"],
    [6 * day + 23 * hour, "6d ago", "6天前"],
    [7 * day, "03-13", "03-13"],
    [80 * day, "12-31", "12-31"],
  ])("age %d ms -> %s / %s", (age, english, chinese) => {
    expect(formatRelativeTime(now - age, "en", now)).toBe(english);
    expect(formatRelativeTime(now - age, "zh", now)).toBe(chinese);
  });
});
