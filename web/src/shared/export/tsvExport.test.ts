import { afterEach, describe, expect, it, vi } from "vitest";
import type { ResultRow, SearchResponse } from "@/app/api";
import { dateToFileTime } from "../format";
import { sanitizeTsvField, tsvRowLine } from "./tsv";
import { buildTsvFile, exportResultsTsv } from "./tsvExport";

function row(i: number, extra: Partial<ResultRow> = {}): ResultRow {
  return {
    name: `file${i}.txt`,
    full_path: `/data/file${i}.txt`,
    server_name: "local",
    size: 1536,
    modified: dateToFileTime(new Date(2024, 2, 5, 9, 7, 3)),
    folder: false,
    ext: "txt",
    ...extra,
  };
}

/** A fetcher over `total` numbered rows that records the ranges asked for. */
function fakeServer(total: number) {
  const ranges: Array<[number, number]> = [];
  const fetchPage = async (first: number, last: number): Promise<SearchResponse> => {
    ranges.push([first, last]);
    const data = [];
    for (let i = first; i <= Math.min(last, total - 1); i++) data.push(row(i));
    return { total, data };
  };
  return { ranges, fetchPage };
}

async function fileText(blob: Blob): Promise<{ bom: boolean; lines: string[] }> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const bom = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  const text = new TextDecoder("utf-8", { ignoreBOM: false }).decode(bytes);
  return { bom, lines: text.split("\n") };
}

afterEach(() => vi.restoreAllMocks());

describe("sanitizeTsvField", () => {
  it.each([
    ["plain", "plain"],
    ["a\tb", "a b"],
    ["line\nbreak", "line break"],
    ["crlf\r\nend", "crlf  end"],
    [42, "42"],
    [true, "true"],
    ["\t\t", "  "],
  ])("%j -> %j", (value, text) => {
    expect(sanitizeTsvField(value)).toBe(text);
  });
});

describe("tsvRowLine", () => {
  it.each([
    ["a full row", row(1), "file1.txt\tlocal\ttxt\t/data/file1.txt\t1.50 KB\t2024/3/5 9:7:3"],
    [
      "a name with tab and line break",
      row(2, { name: "a\tb\nc" }),
      "a b c\tlocal\ttxt\t/data/file2.txt\t1.50 KB\t2024/3/5 9:7:3",
    ],
    [
      "no ext, size or modified",
      { name: "x", server_name: "office", full_path: "/x" },
      "x\toffice\t\t/x\t0 B\t",
    ],
    ["modified 0", row(3, { modified: 0 }), "file3.txt\tlocal\ttxt\t/data/file3.txt\t1.50 KB\t"],
    ["nothing at all", {}, "\t\t\t\t0 B\t"],
  ])("%s", (_name, input, line) => {
    expect(tsvRowLine(input)).toBe(line);
  });
});

describe("paging", () => {
  it.each([
    [
      2500,
      1000,
      [
        [0, 999],
        [1000, 1999],
        [2000, 2499],
      ],
    ],
    [1, 1000, [[0, 0]]],
    [1000, 1000, [[0, 999]]],
    [
      1001,
      1000,
      [
        [0, 999],
        [1000, 1000],
      ],
    ],
    [
      7,
      3,
      [
        [0, 2],
        [3, 5],
        [6, 6],
      ],
    ],
  ])("total %d in pages of %d asks for %j", async (total, pageSize, expected) => {
    const server = fakeServer(total);
    await buildTsvFile({ fetchPage: server.fetchPage, total, pageSize });
    expect(server.ranges).toEqual(expected);
  });

  it("reports progress after each page with the rows actually received", async () => {
    const progress: Array<[number, number]> = [];
    const short = async (first: number, last: number) => ({
      total: 2500,
      data: last - first > 600 ? [row(first), row(first + 1)] : [],
    });
    await buildTsvFile({ fetchPage: short, total: 2500, onProgress: (w, t) => progress.push([w, t]) });
    expect(progress).toEqual([
      [2, 2500],
      [4, 2500],
      [4, 2500],
    ]);
  });
});

describe("the file", () => {
  it("starts with a byte order mark, has the titles and one line per row, no final line feed", async () => {
    const server = fakeServer(3);
    const blob = await buildTsvFile({
      fetchPage: server.fetchPage,
      total: 3,
      headers: ["名称", "S", "E", "P", "Sz", "M"],
    });
    expect(blob.type).toBe("text/tab-separated-values;charset=utf-8");
    const { bom, lines } = await fileText(blob);
    expect(bom).toBe(true);
    expect(lines).toHaveLength(4);
    expect(lines[0]).toBe("名称\tS\tE\tP\tSz\tM");
    expect(lines[3]).toBe("file2.txt\tlocal\ttxt\t/data/file2.txt\t1.50 KB\t2024/3/5 9:7:3");
  });

  it("writes every row a page returns, even more than asked for", async () => {
    const generous = async () => ({ total: 2, data: [row(0), row(1), row(2)] });
    const { lines } = await fileText(await buildTsvFile({ fetchPage: generous, total: 2 }));
    expect(lines).toHaveLength(4);
  });
});

describe("failures", () => {
  it("refuses an empty result before any request", async () => {
    const fetchPage = vi.fn();
    await expect(buildTsvFile({ fetchPage, total: 0 })).rejects.toThrow("No data to export");
    expect(fetchPage).not.toHaveBeenCalled();
  });

  it("stops between pages when cancelled and saves nothing", async () => {
    const controller = new AbortController();
    const server = fakeServer(3000);
    const createUrl = vi.spyOn(URL, "createObjectURL");
    const run = exportResultsTsv({
      fetchPage: server.fetchPage,
      total: 3000,
      signal: controller.signal,
      onProgress: () => controller.abort(),
    });
    await expect(run).rejects.toMatchObject({ name: "AbortError", message: "Export cancelled" });
    expect(server.ranges).toEqual([[0, 999]]);
    expect(createUrl).not.toHaveBeenCalled();
  });

  it("fails with a page's error, logging it with the page number", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const failure = new Error("Export fetch failed");
    const fetchPage = async (first: number) => {
      if (first === 1000) throw failure;
      return { total: 3000, data: [row(first)] };
    };
    await expect(buildTsvFile({ fetchPage, total: 3000 })).rejects.toBe(failure);
    expect(log).toHaveBeenCalledWith("Failed to fetch page 1:", failure);
  });

  it("passes a fetch's abort on unchanged and without logging", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const abort = new DOMException("The user aborted a request.", "AbortError");
    await expect(buildTsvFile({ fetchPage: () => Promise.reject(abort), total: 5 })).rejects.toBe(abort);
    expect(log).not.toHaveBeenCalled();
  });
});

describe("saving", () => {
  it("saves through a temporary link under the given name and releases the URL", async () => {
    const createUrl = vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:export");
    const revokeUrl = vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
    const clicked: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(`${this.download}@${this.getAttribute("href")}`);
    });
    const server = fakeServer(1);
    await exportResultsTsv({ fetchPage: server.fetchPage, total: 1, filename: "search_results_1.tsv" });
    expect(createUrl).toHaveBeenCalledTimes(1);
    expect(clicked).toEqual(["search_results_1.tsv@blob:export"]);
    expect(revokeUrl).toHaveBeenCalledWith("blob:export");
    expect(document.querySelectorAll("a")).toHaveLength(0);
  });
});
