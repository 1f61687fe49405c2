// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { Corpus, windowOf } from "../fake-server/corpus";
import { CORPUS_SERVERS } from "../fake-server/corpusNames";
import {
  DEFAULT_TOKEN,
  startFakeServer,
  startFakeServersOnNeighbouringPorts,
  type FakeServer,
} from "../fake-server/server";

const running: FakeServer[] = [];
async function start(options?: Parameters<typeof startFakeServer>[0]) {
  const server = await startFakeServer(options);
  running.push(server);
  return server;
}
afterEach(async () => {
  await Promise.all(running.splice(0).map((s) => s.close()));
});

const ORIGIN = "http://127.0.0.1:5999";
const ROOTS = new Set(CORPUS_SERVERS.flatMap((s) => s.roots));

describe("fake server protocol", () => {
  it("answers /api/ver with the state's version and the reason phrase", async () => {
    const server = await start({ version: "9.9" });
    const response = await fetch(`${server.url}/api/ver`);
    expect(response.status).toBe(200);
    expect(response.statusText).toBe("OK");
    expect(await response.json()).toEqual({ ver: "9.9" });
  });

  it("grants cross-origin permission on preflights, replies and errors alike", async () => {
    const server = await start();
    const preflight = await fetch(`${server.url}/api/search`, {
      method: "OPTIONS",
      headers: {
        Origin: ORIGIN,
        "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "authorization,x-proxy,content-type",
      },
    });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get("access-control-allow-origin")).toBe(ORIGIN);
    expect(preflight.headers.get("access-control-allow-headers")).toBe(
      "Authorization, x-proxy, Content-Type",
    );
    expect(preflight.headers.get("access-control-allow-methods")).toContain("DELETE");

    server.script("GET", "/api/ver", { status: 503 });
    const failed = await fetch(`${server.url}/api/ver`, { headers: { Origin: ORIGIN } });
    expect([failed.status, failed.statusText]).toEqual([503, "Service Unavailable"]);
    expect(failed.headers.get("access-control-allow-origin")).toBe(ORIGIN);

    const missing = await fetch(`${server.url}/api/nothing-here`, { headers: { Origin: ORIGIN } });
    expect([missing.status, missing.statusText]).toEqual([404, "Not Found"]);
    expect(missing.headers.get("access-control-allow-origin")).toBe(ORIGIN);
  });

  it("gives no permission to an origin outside the allowed list", async () => {
    const server = await start({ allowedOrigins: [ORIGIN] });
    const response = await fetch(`${server.url}/api/ver`, { headers: { Origin: "http://evil.test" } });
    expect(response.headers.get("access-control-allow-origin")).toBeNull();
  });

  it("logs method, raw and decoded path, query, headers and raw body", async () => {
    const server = await start();
    await fetch(`${server.url}/api/download/D%3A%5Ca%20b.txt?Authorization=t&x-proxy=nas%202`, {
      headers: { Authorization: DEFAULT_TOKEN },
    });
    await fetch(`${server.url}/api/search`, { method: "POST", body: '{"query":"é"}' });
    const [download, search] = server.log.all();
    expect(download).toMatchObject({
      method: "GET",
      rawPath: "/api/download/D%3A%5Ca%20b.txt",
      path: "/api/download/D:\\a b.txt",
      search: "Authorization=t&x-proxy=nas%202",
      query: [
        ["Authorization", "t"],
        ["x-proxy", "nas 2"],
      ],
    });
    expect(download.headers.authorization).toBe(DEFAULT_TOKEN);
    expect(search).toMatchObject({ method: "POST", path: "/api/search", rawBody: '{"query":"é"}' });
  });
  it("keeps a doubled slash as part of the path", async () => {
    const server = await start();
    expect((await fetch(`${server.url}//api/ver`)).status).toBe(404);
    expect(server.log.all()[0]).toMatchObject({ rawPath: "//api/ver", path: "//api/ver" });
  });
});

describe("scripted behaviour", () => {
  it("replaces the reply for a limited number of requests, then the endpoint answers again", async () => {
    const server = await start();
    server.script("GET", "/api/ver", { status: 500, body: "<html>oops</html>", times: 1 });
    const first = await fetch(`${server.url}/api/ver`);
    expect([first.status, await first.text()]).toEqual([500, "<html>oops</html>"]);
    const second = await fetch(`${server.url}/api/ver`);
    expect(await second.json()).toEqual({ ver: "3.2.1" });
  });

  it("drops the connection without a reply", async () => {
    const server = await start();
    server.script("GET", "/api/ver", { mode: "drop" });
    await expect(fetch(`${server.url}/api/ver`)).rejects.toThrow();
  });

  it("stalls a body: the head arrives, the body never ends", async () => {
    const server = await start();
    server.script("GET", "/api/ver", { mode: "stall", body: { ver: "1.0.0" } });
    const response = await fetch(`${server.url}/api/ver`);
    expect(response.status).toBe(200);
    const reader = response.body!.getReader();
    const { value } = await reader.read();
    expect(new TextDecoder().decode(value)).toBe('{"ver":');
    const closed = server.close();
    await expect(reader.read()).rejects.toThrow();
    await closed;
  });

  it("holds a hung request open until the server closes", async () => {
    const server = await start();
    server.script("GET", "/api/ver", { mode: "hang" });
    const pending = fetch(`${server.url}/api/ver`);
    await server.log.waitFor((e) => e.path === "/api/ver");
    await server.close();
    await expect(pending).rejects.toThrow();
  });

  it("takes scripts over the control API as well", async () => {
    const server = await start();
    await fetch(`${server.url}/__fake/script`, {
      method: "POST",
      body: JSON.stringify({ method: "GET", path: "/api/ver", behaviour: { status: 418 } }),
    });
    expect((await fetch(`${server.url}/api/ver`)).status).toBe(418);
    const log = (await (await fetch(`${server.url}/__fake/log`)).json()) as { path: string }[];
    expect(log.map((e) => e.path)).toEqual(["/api/ver"]);
  });
});

describe("several servers", () => {
  it("start on neighbouring ports, each with its own state", async () => {
    const servers = await startFakeServersOnNeighbouringPorts(3, { version: "2.0" });
    running.push(...servers);
    expect(servers.map((s) => s.port - servers[0].port)).toEqual([0, 1, 2]);
    servers[1].state.version = "other";
    const versions = await Promise.all(servers.map(async (s) => (await fetch(`${s.url}/api/ver`)).json()));
    expect(versions).toEqual([{ ver: "2.0" }, { ver: "other" }, { ver: "2.0" }]);
  });
});

describe("corpus", () => {
  const corpus = new Corpus(20_000, 7);

  it("is the same on every generation and holds the awkward names", () => {
    expect(new Corpus(20_000, 7).rows()).toEqual(corpus.rows());
    const rows = corpus.rows();
    expect(rows).toHaveLength(20_000);
    expect(new Set(rows.map((r) => r.server_name))).toEqual(
      new Set(["local", "nas-01", "build box", "文件服务器"]),
    );
    for (const pattern of [/ /, /#/, /%/, /\+/, /[^\x00-\x7f]/]) {
      expect(rows.some((r) => pattern.test(r.full_path))).toBe(true);
    }
    expect(rows.some((r) => r.folder) && rows.some((r) => !r.folder)).toBe(true);
  });

  it("places every row inside a folder that is itself a row, or a root", () => {
    const folders = new Set(
      corpus
        .rows()
        .filter((r) => r.folder)
        .map((r) => `${r.server_name}|${r.full_path}`),
    );
    for (const row of corpus.rows()) {
      const cut = Math.max(row.full_path.lastIndexOf("\\"), row.full_path.lastIndexOf("/"));
      const parent = row.full_path.slice(0, cut);
      const isRoot = ROOTS.has(parent) || ROOTS.has(`${parent}\\`);
      if (!isRoot) expect(folders.has(`${row.server_name}|${parent}`), row.full_path).toBe(true);
    }
  });

  it("holds FILETIME values of the covered years and real byte sizes", () => {
    const toMs = (ft: number) => ft / 10000 - 11644473600000;
    for (const row of corpus.rows()) {
      expect(Number.isInteger(row.modified)).toBe(true);
      expect(toMs(row.modified)).toBeGreaterThanOrEqual(Date.UTC(2012, 0, 1));
      expect(toMs(row.modified)).toBeLessThan(Date.UTC(2025, 5, 1));
      expect(Number.isInteger(row.size) && row.size >= 0).toBe(true);
    }
  });

  it.each(["name", "full_path", "size", "modified", "ext"] as const)("sorts by %s both ways", (key) => {
    const ascending = corpus.sorted(key, true);
    const descending = corpus.sorted(key, false);
    expect(descending).toEqual([...ascending].reverse());
    for (let i = 1; i < ascending.length; i += 97) {
      const [a, b] = [ascending[i - 1], ascending[i]];
      if (key === "size" || key === "modified") expect(a[key]).toBeLessThanOrEqual(b[key]);
      else expect((a[key] ?? "").toLowerCase() <= (b[key] ?? "").toLowerCase()).toBe(true);
    }
  });

  it.each([
    [0, 9, 10, 0],
    [19_995, 20_004, 5, 19_995],
    [20_000, 20_049, 0, undefined],
    [5, 4, 0, undefined],
  ])("cuts the window %i..%i", (start, end, length, firstIndex) => {
    const { total, data } = windowOf(corpus.rows(), start, end);
    expect(total).toBe(20_000);
    expect(data).toHaveLength(length);
    if (firstIndex !== undefined) expect(data[0]).toBe(corpus.rows()[firstIndex]);
  });

  it("filters in the chosen order, counts the whole result and finds rows by path", () => {
    const result = corpus.query({
      filter: (r) => r.ext === "pdf",
      sortBy: "size",
      ascending: false,
      start: 0,
      end: 2,
    });
    const pdfs = corpus.rows().filter((r) => r.ext === "pdf");
    expect(result.total).toBe(pdfs.length);
    expect(result.data.map((r) => r.size)).toEqual(
      pdfs
        .map((r) => r.size)
        .sort((a, b) => b - a)
        .slice(0, 3),
    );
    const someRow = corpus.rows()[1234];
    expect(corpus.find(someRow.server_name, someRow.full_path)).toBe(someRow);
    expect(corpus.find("elsewhere", someRow.full_path)).toBeUndefined();
  });
});
