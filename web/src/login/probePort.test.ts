// @vitest-environment node
import { createServer, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { fetchWithin, TimeoutError } from "./fetchWithin";
import { probePort, serviceUrl } from "./probePort";

// Each listening port behaves in one way; the table below names them.
const behaviours: Record<string, (reply: ServerResponse) => void> = {
  service: (reply) => json(reply, 200, '{"ver":"1.4.2"}'),
  noVer: (reply) => json(reply, 200, '{"version":"1.4.2"}'),
  emptyVer: (reply) => json(reply, 200, '{"ver":""}'),
  numericVer: (reply) => json(reply, 200, '{"ver":3}'),
  html: (reply) => {
    reply.writeHead(200, { "Content-Type": "text/html" });
    reply.end("<!doctype html><title>router</title>");
  },
  serverError: (reply) => json(reply, 500, '{"ver":"1.4.2"}'),
  stalledBody: (reply) => {
    reply.writeHead(200, { "Content-Type": "application/json" });
    reply.write('{"ver":"1.');
  },
  silent: () => {},
};

function json(reply: ServerResponse, status: number, body: string) {
  reply.writeHead(status, { "Content-Type": "application/json" });
  reply.end(body);
}

const servers = new Map<string, Server>();
const ports = new Map<string, number>();

beforeAll(async () => {
  for (const [name, behave] of Object.entries(behaviours)) {
    const server = createServer((_request, reply) => behave(reply));
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    servers.set(name, server);
    ports.set(name, (server.address() as AddressInfo).port);
  }
});

afterAll(async () => {
  for (const server of servers.values()) {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
});

describe("probePort", () => {
  afterEach(() => vi.restoreAllMocks());

  it("finds a server that answers with a version", async () => {
    const port = ports.get("service")!;
    expect(await probePort(port, 2000)).toEqual({ url: `http://localhost:${port}`, version: "1.4.2" });
  });

  it.each(["noVer", "emptyVer", "numericVer", "html", "serverError", "stalledBody", "silent"])(
    "finds nothing at a port whose server answers %s",
    async (name) => {
      vi.spyOn(console, "debug").mockImplementation(() => {});
      expect(await probePort(ports.get(name)!, 300)).toBeNull();
    },
  );

  it("finds nothing at a closed port", async () => {
    const probe = createServer();
    await new Promise<void>((resolve) => probe.listen(0, "127.0.0.1", resolve));
    const closed = (probe.address() as AddressInfo).port;
    await new Promise((resolve) => probe.close(resolve));
    const log = vi.spyOn(console, "debug").mockImplementation(() => {});
    expect(await probePort(closed, 2000)).toBeNull();
    expect(log).toHaveBeenCalled();
  });

  it("gives up at once with a time-out of zero, even at a working server", async () => {
    const fetchImpl = vi.fn(fetch);
    expect(await probePort(ports.get("service")!, 0, fetchImpl)).toBeNull();
    expect(fetchImpl).not.toHaveBeenCalled();
  });

  it("keeps time-outs out of the console", async () => {
    const log = vi.spyOn(console, "debug").mockImplementation(() => {});
    expect(await probePort(ports.get("silent")!, 100)).toBeNull();
    expect(log).not.toHaveBeenCalled();
  });

  it("always asks the loopback name over plain http", () => {
    expect(serviceUrl(8080)).toBe("http://localhost:8080");
  });
});

describe("fetchWithin", () => {
  it("bounds a body reader that ignores the abort signal", async () => {
    const neverEnding = new ReadableStream({ start() {} });
    const fetchImpl = async () => new Response(neverEnding, { status: 200 });
    await expect(
      fetchWithin("http://localhost:1/api/ver", 50, (reply) => reply.json(), fetchImpl),
    ).rejects.toBeInstanceOf(TimeoutError);
  });

  it("hands back what the reader made of a timely reply", async () => {
    const port = ports.get("service")!;
    const body = await fetchWithin(`http://127.0.0.1:${port}/api/ver`, 2000, (reply) => reply.json());
    expect(body).toEqual({ ver: "1.4.2" });
  });

  it("never lets the HTTP cache answer or wait on an earlier request for the same address", async () => {
    const fetchImpl = vi.fn(async () => new Response('{"ver":"1"}'));
    await fetchWithin("http://localhost:1/api/ver", 2000, (reply) => reply.json(), fetchImpl);
    expect(fetchImpl).toHaveBeenCalledWith(
      "http://localhost:1/api/ver",
      expect.objectContaining({ cache: "no-store" }),
    );
  });
});
