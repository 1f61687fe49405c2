import { afterEach, describe, expect, it, vi } from "vitest";
import {
  DEFAULT_SCAN_CONFIG,
  loadScanConfig,
  parseScanConfig,
  saveScanConfig,
  SCAN_CONFIG_KEY,
} from "./scanConfig";

describe("parseScanConfig", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ["nothing stored", null, DEFAULT_SCAN_CONFIG],
    [
      "a full record",
      '{"startPort":8000,"endPort":8100,"timeout":1000}',
      { startPort: 8000, endPort: 8100, timeout: 1000 },
    ],
    ["a partial record", '{"endPort":9000}', { startPort: 80, endPort: 9000, timeout: 300 }],
    ["a time-out of zero", '{"timeout":0}', { startPort: 80, endPort: 10000, timeout: 0 }],
    [
      "start above end",
      '{"startPort":9000,"endPort":8000}',
      { startPort: 9000, endPort: 8000, timeout: 300 },
    ],
    ["port 0", '{"startPort":0,"endPort":65535}', { startPort: 80, endPort: 65535, timeout: 300 }],
    ["port above 65535", '{"startPort":1,"endPort":70000}', { startPort: 1, endPort: 10000, timeout: 300 }],
    ["ports as texts", '{"startPort":"8000","endPort":"x"}', DEFAULT_SCAN_CONFIG],
    ["fractional ports", '{"startPort":80.5,"endPort":null}', DEFAULT_SCAN_CONFIG],
    ["a negative or text time-out", '{"timeout":"500"}', DEFAULT_SCAN_CONFIG],
    ["a time-out past the longest a timer waits", '{"timeout":3000000000}', DEFAULT_SCAN_CONFIG],
    [
      "the longest time-out a timer waits",
      '{"timeout":2147483647}',
      { startPort: 80, endPort: 10000, timeout: 2147483647 },
    ],
    ["a fractional time-out", '{"timeout":250.5}', DEFAULT_SCAN_CONFIG],
    ["__proto__ and constructor keys", '{"__proto__":{"timeout":1},"constructor":2}', DEFAULT_SCAN_CONFIG],
    ["JSON that is not an object", "42", DEFAULT_SCAN_CONFIG],
    ["JSON null", "null", DEFAULT_SCAN_CONFIG],
  ])("%s", (_name, text, expected) => {
    expect(parseScanConfig(text)).toEqual(expected);
  });

  it("keeps the defaults and logs when the stored text is not JSON", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(parseScanConfig("{startPort:")).toEqual(DEFAULT_SCAN_CONFIG);
    expect(log).toHaveBeenCalledWith("Failed to load scan config:", expect.any(SyntaxError));
  });

  it("never hands out the shared defaults object", () => {
    const config = parseScanConfig(null);
    config.startPort = 1;
    expect(DEFAULT_SCAN_CONFIG.startPort).toBe(80);
  });
});

describe("saving", () => {
  it("writes the whole record and reads it back", () => {
    localStorage.clear();
    saveScanConfig({ startPort: 3000, endPort: 3010, timeout: 150 });
    expect(JSON.parse(localStorage.getItem(SCAN_CONFIG_KEY)!)).toEqual({
      startPort: 3000,
      endPort: 3010,
      timeout: 150,
    });
    expect(loadScanConfig()).toEqual({ startPort: 3000, endPort: 3010, timeout: 150 });
  });

  it("keeps the stored record when local storage refuses the write, and says so", () => {
    localStorage.setItem(SCAN_CONFIG_KEY, '{"startPort":1,"endPort":2,"timeout":100}');
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(saveScanConfig({ startPort: 3000, endPort: 3010, timeout: 150 })).toBe(false);
    vi.restoreAllMocks();
    expect(loadScanConfig()).toEqual({ startPort: 1, endPort: 2, timeout: 100 });
    expect(document.body.textContent).toContain("未保存：本地存储空间已满");
  });
});
