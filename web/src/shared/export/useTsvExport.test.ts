import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { reactive } from "vue";
import { ENDPOINTS, type SearchResponse } from "@/app/api";
import { stalledFetch } from "../../../tests/unit/support/stalledFetch";
import { postSearchCall } from "../searchCall";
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
  vi.unstubAllGlobals();
  vi.useRealTimers();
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

  describe("a page the server never answers", () => {
    const stalledExport = (runner: ReturnType<typeof useTsvExport>) =>
      runner.startExport({
        request: { search_content: "notes" },
        total: 2500,
        filenamePrefix: "search_results_",
        fetchPage: (request, first, last, signal) =>
          postSearchCall(
            "http://server:1",
            ENDPOINTS.search,
            { ...request, start: first, end: last },
            {
              failureText: "Search failed",
              signal,
            },
          ),
      });

    it("ends the export after 30 s with the failure toast", async () => {
      vi.useFakeTimers();
      const log = vi.spyOn(console, "error").mockImplementation(() => {});
      vi.stubGlobal("fetch", stalledFetch().fetch);
      const runner = useTsvExport(texts);
      const done = stalledExport(runner);
      await vi.advanceTimersByTimeAsync(29_999);
      expect(runner.isExporting.value).toBe(true);
      expect(toasts.error).not.toHaveBeenCalled();

      await vi.advanceTimersByTimeAsync(1);
      await done;
      expect(runner.isExporting.value).toBe(false);
      expect(toasts.error).toHaveBeenCalledWith("Export failed");
      expect(log).toHaveBeenCalledWith("Failed to fetch page 0:", new Error("Search failed"));
      expect(toasts.success).not.toHaveBeenCalled();
    });

    it("still cancels silently while the page is waited for", async () => {
      vi.useFakeTimers();
      const server = stalledFetch({ headersArrive: true });
      vi.stubGlobal("fetch", server.fetch);
      const runner = useTsvExport(texts);
      const done = stalledExport(runner);
      await vi.advanceTimersByTimeAsync(1000);
      runner.cancelExport();
      await done;
      expect(server.signals[0].aborted).toBe(true);
      expect(runner.isExporting.value).toBe(false);
      expect(toasts.error).not.toHaveBeenCalled();
      expect(vi.getTimerCount()).toBe(0);
    });
  });
});
