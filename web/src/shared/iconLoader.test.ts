import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fetchIconUrlMap, loadRowIcons, revokeIconUrls, useRowIcons } from "./iconLoader";

const BASE = "http://server:8080";
const PNG_BASE64 = btoa("\x89PNG fake");

interface SentRequest {
  url: string;
  headers: Record<string, string>;
  body: { paths: string[]; size: number };
  signal: AbortSignal;
}

let sent: SentRequest[];
let created: Blob[];
let revoked: string[];
let replyFor: (request: SentRequest) => Promise<Response>;

const ok = (icons: unknown) => Promise.resolve(new Response(JSON.stringify({ icons }), { status: 200 }));
const icon = (format?: string) => ({ status: "success", data: PNG_BASE64, ...(format ? { format } : {}) });
const row = (server: string, path: string) => ({
  server_name: server,
  full_path: path,
  icon: undefined as string | null | undefined,
});

beforeEach(() => {
  sent = [];
  created = [];
  revoked = [];
  localStorage.setItem("access_token", "tok en");
  vi.spyOn(URL, "createObjectURL").mockImplementation((blob) => {
    created.push(blob as Blob);
    return `blob:icon/${created.length}`;
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => void revoked.push(url));
  replyFor = (request) => ok(request.body.paths.map(() => icon()));
  vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
    const request = {
      url,
      headers: init.headers as Record<string, string>,
      body: JSON.parse(init.body as string),
      signal: init.signal!,
    };
    sent.push(request);
    return replyFor(request);
  });
});

afterEach(() => {
  revokeIconUrls();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("fetchIconUrlMap", () => {
  it("sends one request per server with its proxy header and distinct paths, none for rows without one", async () => {
    const rows = [
      row("local", "/a"),
      row("office", "/b"),
      row("local", "/a"),
      row("local", "/c"),
      row("local", ""),
      row("nas", ""),
    ];
    const map = await fetchIconUrlMap(rows, BASE);
    expect(sent.map((r) => [r.url, r.headers["x-proxy"], r.body])).toEqual([
      [`${BASE}/api/icons_vec`, "local", { paths: ["/a", "/c"], size: 32 }],
      [`${BASE}/api/icons_vec`, "office", { paths: ["/b"], size: 32 }],
    ]);
    expect(sent[0].headers).toMatchObject({ Authorization: "tok en", "Content-Type": "application/json" });
    expect(map.get(rows[0])).toBe(map.get(rows[2]));
    expect(map.get(rows[0])).not.toBeNull();
    expect(map.size).toBe(3);
  });

  it("keys icons by server and path, so equal paths on two servers keep their own", async () => {
    const rows = [row("local", "C:/x.exe"), row("office", "C:/x.exe")];
    const map = await fetchIconUrlMap(rows, BASE);
    expect(map.get(rows[0])).not.toBe(map.get(rows[1]));
    expect(map.get({ server_name: "elsewhere", full_path: "C:/x.exe" })).toBeNull();
  });

  it.each([
    ["a failed element", { status: "error" }, null],
    ["an element without format", icon(), "image/png"],
    ["a jpeg", icon("JPEG"), "image/jpeg"],
    ["an SVG", icon("svg+xml"), null],
    ["undecodable data", { status: "success", data: "***" }, null],
    ["a null element", null, null],
  ])("turns %s into %s", async (_name, element, type) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    replyFor = () => ok([element]);
    const map = await fetchIconUrlMap([row("local", "/a")], BASE);
    if (type === null) expect(map.get(row("local", "/a"))).toBeNull();
    else expect(created.map((b) => b.type)).toEqual([type]);
  });

  it("reads a format of another type as none, data of another type as no icon, and no more elements than paths", async () => {
    replyFor = () =>
      ok([
        { status: "success", format: 7, data: PNG_BASE64 },
        { status: "success", data: 7 },
        icon(),
        icon(),
      ]);
    const rows = ["/a", "/b", "/c"].map((path) => row("local", path));
    const map = await fetchIconUrlMap(rows, BASE);
    expect(rows.map((r) => map.get(r))).toEqual(["blob:icon/1", null, "blob:icon/2"]);
    expect(created.map((b) => b.type)).toEqual(["image/png", "image/png"]);
  });

  it("costs a failing server only its own icons, and logs it", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    replyFor = (request) =>
      request.headers["x-proxy"] === "office"
        ? Promise.resolve(new Response("", { status: 500 }))
        : ok([icon()]);
    const rows = [row("local", "/a"), row("office", "/b")];
    const map = await fetchIconUrlMap(rows, BASE);
    expect(map.get(rows[0])).not.toBeNull();
    expect(map.get(rows[1])).toBeNull();
    expect(log).toHaveBeenCalledWith(
      "Error fetching batch icons:",
      expect.objectContaining({
        message: "Failed to fetch batch icons: 500",
      }),
    );
  });

  it("gives up on a hanging server after the time-out", async () => {
    vi.useFakeTimers();
    vi.spyOn(console, "error").mockImplementation(() => {});
    replyFor = (request) =>
      request.headers["x-proxy"] === "slow"
        ? new Promise((_resolve, reject) =>
            request.signal.addEventListener("abort", () => reject(request.signal.reason)),
          )
        : ok([icon()]);
    const rows = [row("local", "/a"), row("slow", "/b")];
    const pending = fetchIconUrlMap(rows, BASE, 32, { timeoutMs: 5000 });
    await vi.advanceTimersByTimeAsync(5000);
    const map = await pending;
    expect(map.get(rows[0])).not.toBeNull();
    expect(map.get(rows[1])).toBeNull();
  });

  it("passes the run's signal on and stays silent when it aborts", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const controller = new AbortController();
    replyFor = (request) =>
      new Promise((_resolve, reject) =>
        request.signal.addEventListener("abort", () => reject(new DOMException("", "AbortError"))),
      );
    const pending = fetchIconUrlMap([row("local", "/a")], BASE, 32, { signal: controller.signal });
    controller.abort();
    expect((await pending).size).toBe(0);
    expect(sent[0].signal.aborted).toBe(true);
    expect(log).not.toHaveBeenCalled();
  });
});

describe("loadRowIcons", () => {
  it("sets every row's icon, or null", async () => {
    replyFor = () => ok([icon(), { status: "missing" }]);
    const rows = [row("local", "/a"), row("local", "/b")];
    await loadRowIcons(rows, true, BASE);
    expect(rows.map((r) => r.icon)).toEqual(["blob:icon/1", null]);
  });

  it("clears icons without a request when loading is off", async () => {
    const rows = [{ ...row("local", "/a"), icon: "blob:old" }];
    expect(await loadRowIcons(rows, false, BASE)).toBeNull();
    expect(rows[0].icon).toBeNull();
    expect(sent).toHaveLength(0);
  });
});

describe("bounded cache", () => {
  it("releases the previous window when the next one loads", async () => {
    const icons = useRowIcons();
    await icons.loadWindow([row("local", "/w1")], BASE);
    expect(revoked).toEqual([]);
    const second = await icons.loadWindow([row("local", "/w2")], BASE);
    expect(revoked).toEqual(["blob:icon/1"]);
    expect(second?.get(row("local", "/w2"))).toBe("blob:icon/2");
    icons.clear();
    expect(revoked).toEqual(["blob:icon/1", "blob:icon/2"]);
  });

  it("releases the previous window only once the rows replacing it have painted, even when overtaken", async () => {
    const paints: Array<() => void> = [];
    const icons = useRowIcons({ afterPaint: () => new Promise<void>((resolve) => paints.push(resolve)) });
    const first = icons.loadWindow([row("local", "/w1")], BASE);
    paints.shift()!();
    await first;
    const overtaken = icons.loadWindow([row("local", "/w2")], BASE);
    const shown = icons.loadWindow([row("local", "/w3")], BASE);
    await Promise.resolve();
    expect(revoked).toEqual([]);
    paints.forEach((paint) => paint());
    expect(await overtaken).toBeNull();
    expect((await shown)?.get(row("local", "/w3"))).toBe("blob:icon/2");
    expect(revoked).toEqual(["blob:icon/1"]);
  });

  it("cancels the requests of a window overtaken while they were loading", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    replyFor = (request) =>
      request.body.paths[0] === "/slow"
        ? new Promise((_resolve, reject) =>
            request.signal.addEventListener("abort", () => reject(request.signal.reason)),
          )
        : ok([icon()]);
    const icons = useRowIcons({ afterPaint: () => Promise.resolve() });
    const first = icons.loadWindow([row("local", "/slow")], BASE);
    await vi.waitFor(() => expect(sent).toHaveLength(1));
    const second = await icons.loadWindow([row("local", "/fast")], BASE);
    expect(sent[0].signal.aborted).toBe(true);
    expect(await first).toBeNull();
    expect(second?.get(row("local", "/fast"))).toBe("blob:icon/1");
    expect(log).not.toHaveBeenCalled();
  });

  it("asks for a window's icons only once its rows have painted, and not at all when overtaken first", async () => {
    const paints: Array<() => void> = [];
    const icons = useRowIcons({ afterPaint: () => new Promise<void>((resolve) => paints.push(resolve)) });
    const overtaken = icons.loadWindow([row("local", "/old")], BASE);
    const shown = icons.loadWindow([row("local", "/new")], BASE);
    await Promise.resolve();
    expect(sent).toHaveLength(0);
    paints.forEach((paint) => paint());
    expect(await overtaken).toBeNull();
    expect((await shown)?.get(row("local", "/new"))).toBe("blob:icon/1");
    expect(sent.map((request) => request.body.paths)).toEqual([["/new"]]);
  });

  it("keeps at most two icon requests of the page in flight, the rest waiting their turn", async () => {
    const answers: Array<() => void> = [];
    replyFor = () =>
      new Promise((resolve) =>
        answers.push(() => resolve(new Response(JSON.stringify({ icons: [icon()] })))),
      );
    const rows = ["a", "b", "c", "d"].map((server) => row(server, `/${server}`));
    const pending = fetchIconUrlMap(rows, BASE);
    await vi.waitFor(() => expect(sent).toHaveLength(2));
    answers[0]();
    await vi.waitFor(() => expect(sent).toHaveLength(3));
    answers.slice(1).forEach((answer) => answer());
    await vi.waitFor(() => expect(sent).toHaveLength(4));
    answers[3]();
    const map = await pending;
    expect(rows.map((r) => map.get(r) !== null)).toEqual([true, true, true, true]);
  });

  it("revokeIconUrls releases every live URL of the page", async () => {
    await fetchIconUrlMap([row("local", "/a")], BASE);
    await fetchIconUrlMap([row("office", "/b")], BASE);
    revokeIconUrls();
    expect(revoked.sort()).toEqual(["blob:icon/1", "blob:icon/2"]);
  });
});
