import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ENDPOINTS } from "@/app/api";
import { stalledFetch } from "../../tests/unit/support/stalledFetch";
import { postSearchCall } from "./searchCall";

const BASE = "http://server:1";
const jsonReply = (body: unknown) => Promise.resolve(new Response(JSON.stringify(body), { status: 200 }));

function call(signal?: AbortSignal) {
  return postSearchCall(
    BASE,
    ENDPOINTS.contentSearch,
    { search_content: "notes" },
    {
      failureText: "Export fetch failed",
      signal,
    },
  );
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("postSearchCall against a server that stops answering", () => {
  it.each([
    ["no reply at all", false],
    ["a head but a body that never ends", true],
  ])("fails with the caller's failure text 30 s after sending, given %s", async (_label, headersArrive) => {
    const server = stalledFetch({ headersArrive });
    vi.stubGlobal("fetch", server.fetch);
    const outcome = call().then(
      () => "answered",
      (error: Error) => error,
    );
    await vi.advanceTimersByTimeAsync(30_000 - 1);
    expect(server.signals[0].aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    const error = await outcome;
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe("Export fetch failed");
    expect(server.signals[0].aborted).toBe(true);
  });

  it.each([
    ["before the reply", false],
    ["while the body is read", true],
  ])("stays a silent abort when the caller aborts %s", async (_label, headersArrive) => {
    const server = stalledFetch({ headersArrive });
    vi.stubGlobal("fetch", server.fetch);
    const caller = new AbortController();
    const outcome = call(caller.signal).catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(500);
    caller.abort();
    expect(await outcome).toMatchObject({ name: "AbortError" });
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("postSearchCall against a server that answers", () => {
  it("returns the reply and leaves no time-out behind", async () => {
    const reply = { total: 1, data: [] };
    const fetch = vi.fn(async () => new Response(JSON.stringify(reply), { status: 200 }));
    vi.stubGlobal("fetch", fetch);
    await expect(call()).resolves.toEqual(reply);
    expect(vi.getTimerCount()).toBe(0);
    expect(fetch).toHaveBeenCalledWith(
      `${BASE}/api/content_search`,
      expect.objectContaining({ method: "POST" }),
    );
  });

  it("hands back no more rows than the body's window asks for", async () => {
    const data = Array.from({ length: 500 }, (_, i) => ({ name: `f${i}`, full_path: `/f${i}` }));
    vi.stubGlobal("fetch", async () => new Response(JSON.stringify({ total: 500, data }), { status: 200 }));
    const reply = await postSearchCall(BASE, ENDPOINTS.search, { start: 20, end: 29 }, { failureText: "x" });
    expect(reply.data.map((row) => row.name)).toEqual(data.slice(0, 10).map((row) => row.name));
  });

  it.each([
    [
      "a reply that is not OK",
      () => Promise.resolve(new Response("{}", { status: 500 })),
      "Export fetch failed",
    ],
    [
      "a reply that is not JSON",
      () => Promise.resolve(new Response("<html>", { status: 200 })),
      "Export fetch failed",
    ],
    ["the JSON reply null", () => jsonReply(null), "Export fetch failed"],
    ["a JSON list", () => jsonReply([]), "Export fetch failed"],
    ["a JSON text", () => jsonReply("rows"), "Export fetch failed"],
    ["an object with neither total nor rows", () => jsonReply({ data: {} }), "Export fetch failed"],
    ["a dropped connection", () => Promise.reject(new TypeError("Failed to fetch")), "Failed to fetch"],
  ])("fails on %s with the message it calls for", async (_label, answer, message) => {
    vi.stubGlobal("fetch", vi.fn(answer));
    await expect(call()).rejects.toThrow(message);
  });
});
