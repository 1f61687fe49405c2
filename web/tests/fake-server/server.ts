// A stand-in for the Querrin server, for browser tests and benchmarks. Listens on 127.0.0.1 only.
import {
  createServer,
  STATUS_CODES,
  type IncomingHttpHeaders,
  type IncomingMessage,
  type Server,
  type ServerResponse,
} from "node:http";
import type { Socket } from "node:net";
import { applyCors } from "./cors";
import { handleControl, CONTROL_PREFIX } from "./control";
import { defaultCorpus } from "./corpus";
import { endpointModules } from "./endpointLoader";
import { RequestLog } from "./requestLog";
import { Routes } from "./router";
import { Scripts } from "./scripts";
import type { Behaviour, EndpointContext, FakeReply, FakeRequest, FakeState } from "./types";

export const DEFAULT_TOKEN = "fake-token-7f3a";
export const DEFAULT_VERSION = "3.2.1";

export interface FakeServerOptions {
  /** 0 (default) picks a free port. */
  port?: number;
  version?: string;
  tokens?: string[];
  /** Origins given cross-origin permission; every origin when absent. */
  allowedOrigins?: string[];
  /** How long browsers may keep a preflight's answer; 0 (default) logs every preflight. */
  preflightMaxAgeSeconds?: number;
}

export interface FakeServer {
  readonly port: number;
  /** "http://127.0.0.1:<port>", no trailing "/": what the page stores as its base URL. */
  readonly url: string;
  readonly state: FakeState;
  readonly log: RequestLog;
  /** Scripts the next requests for `method` and `path` (exact decoded path, or a raw prefix ending in "*"). */
  script(method: string, path: string, behaviour: Behaviour): void;
  /** Drops every script: the endpoints answer as themselves again. */
  clearScripts(): void;
  /** Drops every script and the log, and restores version and tokens. */
  reset(): void;
  close(): Promise<void>;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    request.on("data", (chunk: Buffer) => chunks.push(chunk));
    request.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    request.on("error", reject);
  });
}

/** Node hands header bytes over as Latin-1 text; the client sends text outside ASCII as UTF-8 bytes,
 * so they are read back as UTF-8, as the server reads them. */
function decodedHeaders(headers: IncomingHttpHeaders): IncomingHttpHeaders {
  const decode = (value: string) => Buffer.from(value, "latin1").toString("utf8");
  return Object.fromEntries(
    Object.entries(headers).map(([name, value]) => [
      name,
      typeof value === "string" ? decode(value) : Array.isArray(value) ? value.map(decode) : value,
    ]),
  );
}

function toFakeRequest(request: IncomingMessage, rawBody: string): FakeRequest {
  // Concatenated, not resolved: a path such as "//api/ver" (a base URL stored with a trailing "/")
  // must stay a path rather than turn into a host.
  const url = new URL(`http://fake.invalid${request.url ?? "/"}`);
  let path = url.pathname;
  try {
    path = decodeURIComponent(url.pathname);
  } catch {
    // A malformed escape stays as sent; the endpoint then simply finds nothing under it.
  }
  return {
    method: request.method ?? "GET",
    rawPath: url.pathname,
    path,
    query: url.searchParams,
    headers: decodedHeaders(request.headers),
    rawBody,
    json: <T>() => JSON.parse(rawBody) as T,
  };
}

function send(response: ServerResponse, reply: FakeReply): void {
  const status = reply.status ?? 200;
  let body: string | Uint8Array = "";
  if (reply.bytes !== undefined) body = reply.bytes;
  else if (reply.text !== undefined) body = reply.text;
  else if (reply.json !== undefined) {
    body = JSON.stringify(reply.json);
    response.setHeader("Content-Type", "application/json");
  }
  for (const [name, value] of Object.entries(reply.headers ?? {})) response.setHeader(name, value);
  response.writeHead(status, STATUS_CODES[status] ?? "Unknown");
  response.end(body);
}

/** Where a scripted redirect points: pages of a gateway, answered whatever the method or token. */
export const GATEWAY_PAGES = { json: "/gateway/empty.json", html: "/gateway/sign-in.html" } as const;
const GATEWAY_REPLIES: Record<keyof typeof GATEWAY_PAGES, FakeReply> = {
  json: { json: {} },
  html: {
    text: "<!doctype html><title>Sign in</title><form>Gateway sign-in</form>",
    headers: { "Content-Type": "text/html" },
  },
};

function scriptedReply(behaviour: Behaviour): FakeReply {
  const { status = 200, body, headers } = behaviour;
  if (body === undefined) return { status, headers, json: { message: STATUS_CODES[status] ?? "" } };
  return typeof body === "string" ? { status, headers, text: body } : { status, headers, json: body };
}

export async function startFakeServer(options: FakeServerOptions = {}): Promise<FakeServer> {
  const routes = new Routes();
  for (const register of await endpointModules()) register(routes);

  const initialVersion = options.version ?? DEFAULT_VERSION;
  const initialTokens = options.tokens ?? [DEFAULT_TOKEN];
  const origins = options.allowedOrigins ? new Set(options.allowedOrigins) : undefined;
  const state: FakeState = {
    version: initialVersion,
    tokens: new Set(initialTokens),
    corpus: defaultCorpus(),
    extra: new Map(),
  };
  const log = new RequestLog();
  const scripts = new Scripts();
  const context: EndpointContext = {
    state,
    authorized: (request) => state.tokens.has(String(request.headers.authorization ?? "")),
  };
  const sockets = new Set<Socket>();

  async function answer(
    request: IncomingMessage,
    response: ServerResponse,
    fake: FakeRequest,
  ): Promise<void> {
    const behaviour = scripts.take(fake.method, fake.path, fake.rawPath);
    let abandoned = false;
    response.once("close", () => (abandoned = !response.writableEnded));
    if (behaviour?.delayMs) await sleep(behaviour.delayMs);
    if (behaviour?.dropAbandoned && abandoned) return;
    switch (behaviour?.mode) {
      case "hang":
        return;
      case "drop":
        request.socket.destroy();
        return;
      case "stall": {
        const body =
          typeof behaviour.body === "string" ? behaviour.body : JSON.stringify(behaviour.body ?? {});
        response.writeHead(behaviour.status ?? 200, { "Content-Type": "application/json" });
        response.write(body.slice(0, Math.max(1, Math.floor(body.length / 2))));
        return;
      }
      case "cut": {
        // Written straight to the connection as HTTP/1.0 and then closed the orderly way: nothing
        // on the line says the reply broke off, only that fewer bytes came than were announced.
        const body = Buffer.from(
          typeof behaviour.body === "string" ? behaviour.body : JSON.stringify(behaviour.body ?? {}),
        );
        const status = behaviour.status ?? 200;
        const head = Object.entries({
          "Content-Type": "application/octet-stream",
          ...behaviour.headers,
          "Content-Length": String(body.length),
        }).map(([name, value]) => `${name}: ${value}\r\n`);
        request.socket.end(
          Buffer.concat([
            Buffer.from(`HTTP/1.0 ${status} ${STATUS_CODES[status] ?? ""}\r\n${head.join("")}\r\n`),
            body.subarray(0, Math.max(1, Math.floor(body.length / 2))),
          ]),
        );
        return;
      }
    }
    if (behaviour?.redirect) {
      return send(response, { status: 302, headers: { Location: GATEWAY_PAGES[behaviour.redirect] } });
    }
    const gatewayPage = Object.entries(GATEWAY_PAGES).find(([, path]) => path === fake.path);
    if (gatewayPage) return send(response, GATEWAY_REPLIES[gatewayPage[0] as keyof typeof GATEWAY_PAGES]);
    if (behaviour && (behaviour.status !== undefined || behaviour.body !== undefined)) {
      return send(response, scriptedReply(behaviour));
    }
    const handler = routes.find(fake.method, fake.path, fake.rawPath);
    if (!handler) {
      const status = routes.knows(fake.path, fake.rawPath) ? 405 : 404;
      return send(response, { status, json: { message: STATUS_CODES[status] } });
    }
    try {
      send(response, await handler(fake, context));
    } catch (error) {
      send(response, { status: 500, json: { message: String(error) } });
    }
  }

  const server: Server = createServer((request, response) => {
    void (async () => {
      const rawBody = await readBody(request);
      const fake = toFakeRequest(request, rawBody);
      if (fake.rawPath.startsWith(CONTROL_PREFIX)) return handleControl(fakeServer, fake, response);
      const logged = log.add({
        method: fake.method,
        rawPath: fake.rawPath,
        path: fake.path,
        search: (request.url ?? "").split("?").slice(1).join("?"),
        query: [...fake.query],
        headers: fake.headers,
        rawBody,
      });
      response.once("close", () => (logged.ended = response.writableFinished ? "finished" : "failed"));
      applyCors(request, response, origins, options.preflightMaxAgeSeconds);
      if (fake.method === "OPTIONS") {
        response.writeHead(204, STATUS_CODES[204]);
        response.end();
        return;
      }
      await answer(request, response, fake);
    })();
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port ?? 0, "127.0.0.1", () => resolve());
  });
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;

  const fakeServer: FakeServer = {
    port,
    url: `http://127.0.0.1:${port}`,
    state,
    log,
    script: (method, path, behaviour) => scripts.set(method, path, behaviour),
    clearScripts: () => scripts.clear(),
    reset() {
      scripts.clear();
      log.clear();
      state.version = initialVersion;
      state.tokens = new Set(initialTokens);
      state.extra.clear();
    },
    close: () =>
      new Promise<void>((resolve) => {
        // Hung and stalled replies keep their sockets open; end them so closing never waits.
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
  return fakeServer;
}

/** Starts `count` servers on neighbouring ports (base, base + 1, ...), as a local port scan meets them. */
export async function startFakeServersOnNeighbouringPorts(
  count: number,
  options: Omit<FakeServerOptions, "port"> = {},
): Promise<FakeServer[]> {
  for (let attempt = 0; attempt < 20; attempt++) {
    const base = 20000 + Math.floor(Math.random() * 40000);
    const started: FakeServer[] = [];
    try {
      for (let i = 0; i < count; i++) started.push(await startFakeServer({ ...options, port: base + i }));
      return started;
    } catch (error) {
      await Promise.all(started.map((s) => s.close()));
      if ((error as NodeJS.ErrnoException).code !== "EADDRINUSE") throw error;
    }
  }
  throw new Error(`no ${count} neighbouring free ports found`);
}
