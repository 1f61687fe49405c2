import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiError,
  CALL_TIMEOUT_MS,
  ENDPOINTS,
  REDIRECT_STATUS,
  REDIRECT_STATUS_TEXT,
  apiJson,
  apiRead,
  apiUrl,
  isAbortError,
  isTimeoutError,
  pageWindow,
  requestInit,
  timeoutSignal,
  type Endpoint,
} from "@/app/api";
import { megabytesToBytes } from "@/shared/byteUnits";

beforeEach(() => localStorage.setItem("access_token", "tok+en/=="));
afterEach(() => {
  localStorage.clear();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("addresses", () => {
  it.each([
    ["http://localhost:80", "/api/ver", [], "http://localhost:80/api/ver"],
    ["http://localhost:80/", "/api/ver", [], "http://localhost:80//api/ver"],
    [
      "http://h:1",
      "/api/download/" + encodeURIComponent("D:\\a b#%+é.txt"),
      [
        ["Authorization", "t"],
        ["x-proxy", "nas 2#"],
      ],
      "http://h:1/api/download/D%3A%5Ca%20b%23%25%2B%C3%A9.txt?Authorization=t&x-proxy=nas%202%23",
    ],
  ] as const)("joins %s and %s", (base, path, query, expected) => {
    expect(apiUrl(base, path, query)).toBe(expected);
  });
});

describe("headers by endpoint", () => {
  const headersOf = (endpoint: Endpoint, proxy?: string) =>
    requestInit(endpoint, { proxy, body: { a: 1 } }).headers as Record<string, string>;

  it.each(Object.entries(ENDPOINTS))("%s carries exactly the headers its kind needs", (_, endpoint) => {
    const ep: Endpoint = endpoint;
    const headers = headersOf(ep, ep.proxy ? "local" : undefined);
    const expected: Record<string, string> = {};
    if (ep.method !== "GET") expected["Content-Type"] = "application/json";
    if (ep.token === true) expected["Authorization"] = "tok+en/==";
    if (ep.proxy) expected["x-proxy"] = "local";
    expect(headers).toEqual(expected);
  });

  it("sends no token to the three open endpoints", () => {
    for (const ep of [ENDPOINTS.ver, ENDPOINTS.agreement, ENDPOINTS.login]) {
      expect(headersOf(ep)).not.toHaveProperty("Authorization");
    }
  });

  it.each([
    ["nas-01", "nas-01"],
    ["büro", "b\xc3\xbcro"],
    ["文件", "\xe6\x96\x87\xe4\xbb\xb6"],
  ])("names the server %s in x-proxy as its UTF-8 bytes, which the page can send", (name, bytes) => {
    expect(headersOf(ENDPOINTS.openFile, name)["x-proxy"]).toBe(bytes);
  });

  it("refuses a file call without the owning server rather than sending it to the wrong one", () => {
    expect(() => headersOf(ENDPOINTS.openFile)).toThrow(/owning server/);
  });

  it("puts the JSON body on POST calls only, and never on the body-less status call", () => {
    expect(requestInit(ENDPOINTS.search, { body: { query: "x" } }).body).toBe('{"query":"x"}');
    expect(requestInit(ENDPOINTS.ver, { body: { query: "x" } }).body).toBeUndefined();
    expect(requestInit(ENDPOINTS.contentStatus, { body: { a: 1 } }).body).toBeUndefined();
  });
});

describe("failure rule", () => {
  const reply = (status: number, body: string) =>
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response(body, { status })),
    );

  it.each([
    [200, '{"ver":"1"}', { ver: "1" }],
    [299, '{"ok":true}', { ok: true }],
  ])("reads a %i reply", async (status, body, expected) => {
    reply(status, body);
    await expect(apiJson("http://h", ENDPOINTS.ver)).resolves.toEqual(expected);
  });

  it.each([
    [300, "{}", 300],
    [401, '{"message":"no"}', 401],
    [500, "{}", 500],
    [200, "<html>", undefined],
  ])("fails a %i reply", async (status, body, expectedStatus) => {
    reply(status, body);
    const error = await apiJson("http://h", ENDPOINTS.ver).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).status).toBe(expectedStatus);
  });

  const readVersion = (value: unknown) => {
    const ver = (value as { ver?: unknown } | null)?.ver;
    return typeof ver === "string" ? ver : null;
  };

  it("reads a reply through its intake", async () => {
    reply(200, '{"ver":"2"}');
    await expect(apiRead("http://h", ENDPOINTS.ver, readVersion)).resolves.toBe("2");
  });

  it.each([
    ['{"ver":2}', 200],
    ["null", 200],
    ["<html>", undefined],
  ])("fails a reply %s its intake cannot use, with status %s", async (body, failedStatus) => {
    reply(200, body);
    const error = await apiRead("http://h", ENDPOINTS.ver, readVersion).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).status).toBe(failedStatus);
  });

  it("asks never to follow a redirect, and fails a redirected reply with its status text", async () => {
    const redirected = Object.assign(new Response(null, { status: 200 }), {});
    Object.defineProperty(redirected, "type", { value: "opaqueredirect" });
    const fetch = vi.fn(async () => redirected);
    vi.stubGlobal("fetch", fetch);
    const error = await apiJson("http://h", ENDPOINTS.config).catch((e: unknown) => e);
    expect(fetch).toHaveBeenCalledWith(
      "http://h/api/get_config",
      expect.objectContaining({ redirect: "manual" }),
    );
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: REDIRECT_STATUS, message: REDIRECT_STATUS_TEXT });
  });

  it("fails a call still without its whole reply at the bound, and not before", async () => {
    vi.useFakeTimers();
    vi.stubGlobal(
      "fetch",
      vi.fn(
        (_url: string, init: RequestInit) =>
          new Promise((_resolve, reject) =>
            init.signal!.addEventListener("abort", () => reject(init.signal!.reason)),
          ),
      ),
    );
    let settled: unknown = "pending";
    void apiJson("http://h", ENDPOINTS.mounts).catch((e: unknown) => (settled = e));
    await vi.advanceTimersByTimeAsync(CALL_TIMEOUT_MS - 1);
    expect(settled).toBe("pending");
    await vi.advanceTimersByTimeAsync(1);
    expect(isTimeoutError(settled)).toBe(true);
  });

  it("passes a transport failure through as it is", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => {
        throw new TypeError("Failed to fetch");
      }),
    );
    await expect(apiJson("http://h", ENDPOINTS.ver)).rejects.toThrow(TypeError);
  });
});

describe("signals", () => {
  it("aborts with a time-out after the given time and not before", () => {
    vi.useFakeTimers();
    const { signal } = timeoutSignal(1000);
    vi.advanceTimersByTime(999);
    expect(signal.aborted).toBe(false);
    vi.advanceTimersByTime(1);
    expect(isTimeoutError(signal.reason)).toBe(true);
    expect(isAbortError(signal.reason)).toBe(false);
  });

  it("follows its parent and stops its timer when disposed", () => {
    vi.useFakeTimers();
    const parent = new AbortController();
    const child = timeoutSignal(1000, parent.signal);
    parent.abort(new DOMException("gone", "AbortError"));
    expect(isAbortError(child.signal.reason)).toBe(true);

    const disposed = timeoutSignal(1000);
    disposed.dispose();
    vi.advanceTimersByTime(5000);
    expect(disposed.signal.aborted).toBe(false);
  });
});

describe("units and windows", () => {
  it("converts megabytes with 1024 x 1024", () => {
    expect(megabytesToBytes(1.5)).toBe(1572864);
  });

  it.each([
    [1, 50, undefined, { start: 0, end: 49 }],
    [3, 50, undefined, { start: 100, end: 149 }],
    [3, 50, 150, { start: 100, end: 149 }],
    [3, 50, 120, { start: 100, end: 119 }],
  ])("page %i of %i rows of %s hits is %j", (page, size, total, expected) => {
    expect(pageWindow(page, size, total)).toEqual(expected);
  });
});
