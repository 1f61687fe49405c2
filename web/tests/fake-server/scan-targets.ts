// A block of neighbouring loopback ports for port-scan tests: Querrin instances, things that answer
// but are no Querrin server, and "held" instances whose replies wait until the test releases them,
// so a test decides when a scan batch ends. Every port of the block is occupied, so nothing else
// can turn up in the scanned range.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { Socket } from "node:net";
import { applyCors } from "./cors";
import { startFakeServer, type FakeServer } from "./server";

/** Answers that no Querrin server gives. */
export type NonServiceKind =
  | "not-found" // an unrelated web server
  | "no-ver" // JSON without `ver`
  | "empty-ver"
  | "html"
  | "server-error" // 500, even though the body names a version
  | "no-cors" // a correct reply the page may not read
  | "stalled-body" // headers and half a body, then nothing
  | "slow"; // a correct reply, but only after SLOW_REPLY_MS

export type TargetSpec = NonServiceKind | { querrin: string } | { held: string };

export const SLOW_REPLY_MS = 4000;

export interface ScanTarget {
  port: number;
  /** The address a scan reports for this port. */
  url: string;
  spec: TargetSpec;
  /** For `querrin` and `held` targets: the version a scan reports. */
  version?: string;
  /** `/api/ver` requests received so far. */
  readonly versionRequests: number;
  /** For `querrin` targets: the full fake server. */
  fake?: FakeServer;
  /** For `held` targets: answers the oldest waiting request with the version; false when none waits. */
  release?: () => boolean;
  /** For `held` targets: resolves once `count` requests in total have arrived. */
  waitForRequests?: (count: number) => Promise<void>;
}

export interface ScanTargets {
  startPort: number;
  endPort: number;
  targets: ScanTarget[];
  close(): Promise<void>;
}

/** `count` unrelated web servers, to fill a range up to the size a test needs. */
export const filler = (count: number): TargetSpec[] => Array(count).fill("not-found");

interface RawTarget {
  server: Server;
  target: ScanTarget;
}

function json(response: ServerResponse, status: number, body: unknown) {
  response.writeHead(status, { "Content-Type": "application/json" });
  response.end(JSON.stringify(body));
}

function nonServiceReply(kind: NonServiceKind, response: ServerResponse) {
  switch (kind) {
    case "not-found":
      return json(response, 404, { error: "no such page" });
    case "no-ver":
      return json(response, 200, { name: "router admin", version: "1.0" });
    case "empty-ver":
      return json(response, 200, { ver: "" });
    case "html":
      response.writeHead(200, { "Content-Type": "text/html" });
      return response.end("<!doctype html><html><body>Welcome</body></html>");
    case "server-error":
      return json(response, 500, { ver: "9.9.9" });
    case "no-cors":
      return json(response, 200, { ver: "9.9.9" });
    case "stalled-body":
      response.writeHead(200, { "Content-Type": "application/json" });
      return response.write('{"ver":"9.');
    case "slow":
      setTimeout(() => json(response, 200, { ver: "9.9.9" }), SLOW_REPLY_MS).unref();
      return;
  }
}

async function listenRaw(port: number, spec: NonServiceKind | { held: string }): Promise<RawTarget> {
  let versionRequests = 0;
  const waiting: ServerResponse[] = [];
  const watchers: Array<{ count: number; resolve: () => void }> = [];
  const sockets = new Set<Socket>();
  const server = createServer((request: IncomingMessage, response: ServerResponse) => {
    if (spec !== "no-cors") applyCors(request, response);
    if (request.method === "OPTIONS") {
      response.writeHead(204);
      return response.end();
    }
    if (!request.url?.startsWith("/api/ver")) return json(response, 404, { error: "no such page" });
    versionRequests++;
    for (const watcher of watchers.filter((w) => versionRequests >= w.count)) watcher.resolve();
    if (typeof spec === "string") return nonServiceReply(spec, response);
    waiting.push(response);
    // A request the client gave up on has nobody left to release it to.
    response.on("close", () => {
      const index = waiting.indexOf(response);
      if (index >= 0) waiting.splice(index, 1);
    });
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve());
  });
  server.on("close", () => sockets.forEach((socket) => socket.destroy()));
  const target: ScanTarget = {
    port,
    url: `http://localhost:${port}`,
    spec,
    version: typeof spec === "string" ? undefined : spec.held,
    get versionRequests() {
      return versionRequests;
    },
  };
  if (typeof spec !== "string") {
    target.release = () => {
      const response = waiting.shift();
      if (!response) return false;
      json(response, 200, { ver: spec.held });
      return true;
    };
    target.waitForRequests = (count) =>
      versionRequests >= count
        ? Promise.resolve()
        : new Promise((resolve) => watchers.push({ count, resolve }));
  }
  return { server, target };
}

function closeServer(server: Server): Promise<void> {
  return new Promise((resolve) => {
    server.closeAllConnections();
    server.close(() => resolve());
  });
}

/** Occupies one port per spec, on consecutive ports, in the order given. */
export async function startScanTargets(specs: TargetSpec[]): Promise<ScanTargets> {
  // Below Linux's ephemeral range, so servers that other tests start on port 0 do not land here.
  const lowest = 20000;
  const highest = 32000 - specs.length;
  for (let attempt = 0; attempt < 20; attempt++) {
    const startPort = lowest + Math.floor(Math.random() * (highest - lowest));
    const raw: Server[] = [];
    const fakes: FakeServer[] = [];
    const targets: ScanTarget[] = [];
    const closeAll = async () => {
      await Promise.all([...raw.map(closeServer), ...fakes.map((fake) => fake.close())]);
    };
    try {
      for (const [index, spec] of specs.entries()) {
        const port = startPort + index;
        if (typeof spec === "object" && "querrin" in spec) {
          const fake = await startFakeServer({ port, version: spec.querrin });
          fakes.push(fake);
          targets.push({
            port,
            url: `http://localhost:${port}`,
            spec,
            version: spec.querrin,
            fake,
            get versionRequests() {
              return fake.log.all().filter((entry) => entry.method === "GET" && entry.path === "/api/ver")
                .length;
            },
          });
        } else {
          const started = await listenRaw(port, spec);
          raw.push(started.server);
          targets.push(started.target);
        }
      }
      return { startPort, endPort: startPort + specs.length - 1, targets, close: closeAll };
    } catch {
      await closeAll();
    }
  }
  throw new Error(`no ${specs.length} neighbouring free ports found`);
}
