import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createServerLists } from "./serverLists";
import { newRemoteRow } from "./remoteServers";
import { ADD_SERVER_TIMEOUT_MS, useRemoteServers } from "./useRemoteServers";

const ROW = {
  ...newRemoteRow(),
  name: "nas-01",
  base_url: "https://nas:8443",
  username: "admin",
  password: "pw",
};

/** A fetch whose status comes after `statusMs` and whose body after `bodyMs` more; aborts like a browser. */
function slowFetch(statusMs: number, bodyMs: number, body: unknown) {
  return vi.fn((_url: string, init: RequestInit) => {
    return new Promise<Response>((resolve, reject) => {
      const signal = init.signal!;
      signal.addEventListener("abort", () => reject(signal.reason));
      setTimeout(() => {
        const response = new Response(null, { status: 200 });
        Object.defineProperty(response, "json", {
          value: () => new Promise((done) => setTimeout(() => done(body), bodyMs)),
        });
        resolve(response);
      }, statusMs);
    });
  });
}

function makeCard() {
  const toasts: string[] = [];
  const remembered: string[] = [];
  const lists = createServerLists();
  const card = useRemoteServers({
    baseUrl: "http://fake",
    lists,
    t: (key) => key,
    notify: (kind, text) => toasts.push(`${kind}: ${text}`),
    remember: (row) => remembered.push(row.name),
    storage: window.localStorage,
  });
  return { card, toasts, remembered, lists };
}

beforeEach(() => {
  vi.useFakeTimers();
  window.localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("adding remote servers", () => {
  it.each([
    [
      "the status just before the limit",
      ADD_SERVER_TIMEOUT_MS - 1,
      5000,
      "success: search.remoteServersAddedSuccess",
    ],
    ["no status within the limit", ADD_SERVER_TIMEOUT_MS, 0, "error: settings.serverConnectTimeout"],
  ])("%s", async (_name, statusMs, bodyMs, toast) => {
    vi.stubGlobal(
      "fetch",
      slowFetch(statusMs, bodyMs, { remote_server_tokens: { "nas-01": { base_url: "x", protocol: 3 } } }),
    );
    const { card, toasts, remembered, lists } = makeCard();
    const done = card.submitRemoteServers([ROW]);
    await vi.advanceTimersByTimeAsync(statusMs + bodyMs + 1);
    const success = await done;
    expect(toasts).toEqual([toast]);
    expect(success).toBe(toast.startsWith("success"));
    expect(remembered).toEqual(success ? ["nas-01"] : []);
    expect(lists.remoteServers.value.map((node) => node.id)).toEqual(success ? ["nas-01"] : []);
  });

  it("sends nothing and reports nothing while no row is complete", async () => {
    const fetch = vi.fn();
    vi.stubGlobal("fetch", fetch);
    const { card, toasts, remembered } = makeCard();
    const rows = [newRemoteRow(), { ...ROW, password: "" }, { ...ROW, name: "" }];
    expect(await card.submitRemoteServers(rows)).toBe(false);
    expect(fetch).not.toHaveBeenCalled();
    expect(toasts).toEqual([]);
    expect(remembered).toEqual([]);
  });
});

describe("the cached list", () => {
  it.each([
    ['{"a":{"base_url":"http://a","protocol":1}}', ["a"], true],
    ["{broken", [], false],
    ["null", [], false],
  ])("%s shows %j", (cached, shown, kept) => {
    window.localStorage.setItem("remote_servers", cached);
    const { card, lists, toasts } = makeCard();
    card.showCachedRemoteServers();
    expect(lists.remoteServers.value.map((node) => node.id)).toEqual(shown);
    expect(window.localStorage.getItem("remote_servers") !== null).toBe(kept);
    expect(toasts).toEqual([]);
  });
});
