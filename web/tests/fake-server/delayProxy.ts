// A TCP proxy on loopback that makes a link slow: every chunk waits half a round trip (with jitter)
// in each direction, a new connection's first bytes wait one more round trip (its handshake), and a
// direction carries at most `bitsPerSecond`. Chunks keep their order, as
// on one TCP connection. It counts the connections opened through it, for the benchmark, and can
// reset every open connection, as a link that drops does.
import { createServer, connect, type Server, type Socket } from "node:net";

export interface DelayProxyOptions {
  /** Where the bytes go: a loopback port (the fake server's). */
  targetPort: number;
  /** Round trip added by the proxy, split evenly between the two directions. */
  roundTripMs: number;
  /** Each chunk's delay varies by up to this share of it, either way (0.3: ±30 %). */
  jitter?: number;
  /** Each direction's bandwidth; unlimited when absent. */
  bitsPerSecond?: number;
  /** 0 (default) picks a free port. */
  port?: number;
}

export interface DelayProxy {
  readonly port: number;
  /** "http://127.0.0.1:<port>": a base URL that reaches the target through the slow link. */
  readonly url: string;
  /** Connections accepted since the start or the last `resetCount`. */
  connections(): number;
  resetCount(): void;
  /** Resets every open connection at once (both sides see the link drop). */
  dropAll(): void;
  close(): Promise<void>;
}

/** One direction of the link: the time each chunk arrives follows the one before it, and none
 * arrives before `openAt`. */
function slowDirection(options: DelayProxyOptions, from: Socket, to: Socket, openAt = 0): void {
  const half = options.roundTripMs / 2;
  const jitter = options.jitter ?? 0;
  let lastArrival = openAt;
  from.on("data", (chunk: Buffer) => {
    const now = Date.now();
    const delay = half * (1 + jitter * (Math.random() * 2 - 1));
    const sending = options.bitsPerSecond ? (chunk.length * 8 * 1000) / options.bitsPerSecond : 0;
    lastArrival = Math.max(now + delay, lastArrival) + sending;
    setTimeout(() => {
      if (!to.destroyed) to.write(chunk);
    }, lastArrival - now);
  });
  from.on("end", () => {
    setTimeout(() => to.end(), Math.max(0, lastArrival - Date.now()));
  });
}

export async function startDelayProxy(options: DelayProxyOptions): Promise<DelayProxy> {
  let accepted = 0;
  const open = new Set<Socket>();
  const server: Server = createServer((client) => {
    accepted++;
    const upstream = connect(options.targetPort, "127.0.0.1");
    for (const socket of [client, upstream]) {
      open.add(socket);
      socket.on("close", () => open.delete(socket));
      // A reset on one side resets the other.
      socket.on("error", () => {
        client.destroy();
        upstream.destroy();
      });
    }
    client.on("close", () => upstream.destroy());
    upstream.on("close", () => client.destroy());
    // The connection's own handshake: on loopback it costs nothing, on the link a round trip, which
    // the client's first bytes wait for.
    slowDirection(options, client, upstream, Date.now() + options.roundTripMs);
    slowDirection(options, upstream, client);
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port ?? 0, "127.0.0.1", () => resolve());
  });
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return {
    port,
    url: `http://127.0.0.1:${port}`,
    connections: () => accepted,
    resetCount: () => (accepted = 0),
    dropAll: () => {
      for (const socket of open) socket.resetAndDestroy();
    },
    close: () =>
      new Promise<void>((resolve) => {
        for (const socket of open) socket.destroy();
        server.close(() => resolve());
      }),
  };
}
