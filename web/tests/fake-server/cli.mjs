// Starts fake servers until interrupted and prints one line per server with its base URL.
//   node tests/fake-server/cli.mjs [--count N] [--port P] [--version V]
// With --count above 1 the servers sit on neighbouring ports (from P when given).
import { parseArgs } from "node:util";
import { loadFakeServer } from "./load.mjs";

const { values } = parseArgs({
  options: {
    count: { type: "string", default: "1" },
    port: { type: "string" },
    version: { type: "string" },
  },
});
const count = Number(values.count);
const { module, dispose } = await loadFakeServer();
const { startFakeServer, startFakeServersOnNeighbouringPorts } = module;
const options = values.version ? { version: values.version } : {};
const servers = values.port
  ? await Promise.all(
      Array.from({ length: count }, (_, i) => startFakeServer({ ...options, port: Number(values.port) + i })),
    )
  : count > 1
    ? await startFakeServersOnNeighbouringPorts(count, options)
    : [await startFakeServer(options)];
for (const server of servers) console.log(server.url);

const stop = async () => {
  await Promise.all(servers.map((server) => server.close()));
  await dispose();
  process.exit(0);
};
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
