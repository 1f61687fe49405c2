// @vitest-environment node
import { describe, expect, test } from "vitest";
import { csvRows } from "./csvRows";

describe("comma-separated values", () => {
  test.each([
    [
      "plain rows, a last line break ending no row",
      "a,b\n1,2\n",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    [
      "CRLF lines and empty fields",
      "a,,c\r\n,\r\n",
      [
        ["a", "", "c"],
        ["", ""],
      ],
    ],
    ["quoted separators, line breaks and quotes", 'x,"a, ""b""\nc"\n', [["x", 'a, "b"\nc']]],
    ["a last row without a line break", "a\nb", [["a"], ["b"]]],
    [
      "semicolons when the first line has more of them",
      "a;b,c;d\n1;2\n",
      [
        ["a", "b,c", "d"],
        ["1", "2"],
      ],
    ],
    [
      "tabs likewise",
      "a\tb\n1\t2",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
  ])("%s", (_, text, rows) => {
    expect(csvRows(text)).toEqual(rows);
  });
});
