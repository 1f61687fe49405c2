import { describe, expect, test } from "vitest";
import { RowIndexer, blockStarts, indexRows, rowText, wrappedLines } from "./textRows";
import { BlockLayout } from "./blockLayout";
import { PieceText } from "./pieceText";
import { HIGHLIGHT_MAX_CHARS, shouldHighlight } from "./sizeRules";

const rowsOf = (text: string | PieceText, max?: number) => {
  const pieces = typeof text === "string" ? new PieceText([text]) : text;
  const rows = indexRows(pieces, max);
  return Array.from({ length: rows.count }, (_, row) => rowText(pieces, rows, row));
};

/** `text` cut at each of `cuts`. */
const cutAt = (text: string, cuts: number[]) =>
  new PieceText([0, ...cuts].map((from, i) => text.slice(from, [...cuts, text.length][i])));

describe("rows of a text", () => {
  test.each([
    ["", [""]],
    ["one line", ["one line"]],
    ["a\nb\n", ["a", "b", ""]],
    ["windows\r\nlines\r\n", ["windows", "lines", ""]],
    ["old\rmac\rlines\r", ["old", "mac", "lines", ""]],
    ["a\r\rb", ["a", "", "b"]],
    ["cr\rlf\ncrlf\r\nlf-cr\n\rend", ["cr", "lf", "crlf", "lf-cr", "", "end"]],
    ["\n\n", ["", "", ""]],
  ])("%j gives %j", (text, rows) => {
    expect(rowsOf(text)).toEqual(rows);
  });

  test("a line longer than a row is cut into pieces, never inside a two-unit character", () => {
    expect(rowsOf("abcdefgh\nij", 3)).toEqual(["abc", "def", "gh", "ij"]);
    expect(rowsOf("ab😀cd", 3)).toEqual(["ab", "😀c", "d"]);
  });

  test("a text in pieces gives the rows of the whole text, wherever the pieces end", () => {
    const texts = ["ab\r\ncd\n\nef", "x\ny😀zzzzzz\r\n", "\n\r\n\r", "a\rb\r\r\nc\n\rlong-row\r"];
    for (const text of texts) {
      const whole = rowsOf(text, 4);
      for (let first = 0; first <= text.length; first++) {
        for (let second = first; second <= text.length; second++) {
          expect(
            rowsOf(cutAt(text, [first, second]), 4),
            `${JSON.stringify(text)} cut at ${first}, ${second}`,
          ).toEqual(whole);
        }
      }
    }
    expect(rowsOf(new PieceText(["lo", "ng ", "", "row", "\nend"]))).toEqual(["long row", "end"]);
  });

  test("pieces indexed as they come give the rows and text of the whole", () => {
    const source = Array.from({ length: 500 }, (_, i) => "x".repeat(i % 37)).join("\r\n");
    const indexer = new RowIndexer(16);
    for (let from = 0; from < source.length; from += 100) indexer.append(source.slice(from, from + 100));
    const rows = indexer.finish();
    expect(indexer.text.pieceCount).toBeGreaterThan(10);
    expect(String(indexer.text)).toBe(source);
    expect(Array.from({ length: rows.count }, (_, row) => rowText(indexer.text, rows, row))).toEqual(
      rowsOf(source, 16),
    );
  });

  test("blocks end at their row or character budget, and wrapped lines count each row once at least", () => {
    const rows = indexRows(new PieceText([["aaaa", "", "bbbbbbbbbb", "c", "d"].join("\n")]));
    expect(Array.from(blockStarts(rows, 2, 100))).toEqual([0, 2, 4]);
    expect(Array.from(blockStarts(rows, 10, 10))).toEqual([0, 2, 3]);
    expect(wrappedLines(rows, 0, rows.count, 4)).toEqual(1 + 1 + 3 + 1 + 1);
  });
});

describe("block layout", () => {
  test("offsets follow measured heights and the band finds its blocks", () => {
    const layout = new BlockLayout([100, 100, 100, 100]);
    expect([layout.offset(2), layout.total]).toEqual([200, 400]);
    expect(layout.range(150, 250)).toEqual([1, 3]);
    expect(layout.setHeight(1, 100)).toBe(false);
    expect(layout.setHeight(1, 300)).toBe(true);
    expect([layout.offset(2), layout.total]).toEqual([400, 600]);
    expect(layout.range(150, 250)).toEqual([1, 2]);
    expect(layout.range(-500, 0)).toEqual([0, 1]);
    expect(layout.range(10_000, 11_000)).toEqual([3, 4]);
    expect(new BlockLayout([]).range(0, 100)).toEqual([0, 0]);
  });
});

describe("highlighting size rule", () => {
  test.each([
    [HIGHLIGHT_MAX_CHARS, true],
    [HIGHLIGHT_MAX_CHARS + 1, false],
  ])("%i characters: highlighted %s", (length, expected) => {
    expect(shouldHighlight("x".repeat(length))).toBe(expected);
  });
});
