import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { reactive } from "vue";
import type { SearchResponse } from "@/app/api";
import { useTsvExport } from "./useTsvExport";

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock("element-plus", () => ({ ElMessage: toasts }));

const texts = { success: () => "Export successful", failed: () => "Export failed" };

beforeEach(() => {
  vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:x");
  vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  toasts.success.mockReset();
  toasts.error.mockReset();
});

function page(first: number, last: number, tag: string): SearchResponse {
  const data = [];
  for (let i = first; i <= last; i++) {
    data.push({
      name: `${tag}${i}`,
      full_path: `/${i}`,
      server_name: "local",
      size: 1,
      modified: 0,
      folder: false,
    });
  }
  return { total: last + 1, data };
}

describe("useTsvExport", () => {
  it("fetches every page with the request as it stood when the export started", async () => {
    const form = reactive({ search_content: "first", sort_by: "name" });
    const seen: string[] = [];
    const runner = useTsvExport(texts);
    const done = runner.startExport({
      request: form,
      total: 2500,
      filenamePrefix: "search_results_",
      fetchPage: async (request, first, last) => {
        seen.push(`${request.search_content}:${first}`);
        form.search_content = "edited while exporting";
        return page(first, last, request.search_content);
      },
    });
    expect(runner.isExporting.value).toBe(true);
    await done;
    expect(seen).toEqual(["first:0", "first:1000", "first:2000"]);
    expect(runner.exportProgress.value).toBe(100);
    expect(runner.isExporting.value).toBe(false);
    expect(toasts.success).toHaveBeenCalledWith("Export successful");
  });

  it("runs one export at a time and none for an empty result", async () => {
    const fetchPage = vi.fn(async (_r: object, first: number, last: number) => page(first, last, "x"));
    const runner = useTsvExport(texts);
    await runner.startExport({ request: {}, total: 0, filenamePrefix: "p_", fetchPage });
    const first = runner.startExport({ request: {}, total: 10, filenamePrefix: "p_", fetchPage });
    await runner.startExport({ request: {}, total: 10, filenamePrefix: "p_", fetchPage });
    await first;
    expect(fetchPage).toHaveBeenCalledTimes(1);
  });

  it("ends a cancelled export silently and a failed one with the failure toast", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const runner = useTsvExport(texts);
    const cancelled = runner.startExport({
      request: {},
      total: 5000,
      filenamePrefix: "p_",
      fetchPage: async (_r, first, last, signal) => {
        runner.cancelExport();
        expect(signal.aborted).toBe(true);
        return page(first, last, "x");
      },
    });
    await cancelled;
    expect(toasts.success).not.toHaveBeenCalled();
    expect(toasts.error).not.toHaveBeenCalled();

    await runner.startExport({
      request: {},
      total: 5,
      filenamePrefix: "p_",
      fetchPage: () => Promise.reject(new Error("Export fetch failed")),
    });
    expect(toasts.error).toHaveBeenCalledWith("Export failed");
    expect(log).toHaveBeenCalledWith("Export error:", expect.any(Error));
    expect(runner.isExporting.value).toBe(false);
  });
});
