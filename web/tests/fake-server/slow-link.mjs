// A fake server behind delaying proxies, one per round trip, for the slow-link benchmark:
//   node tests/fake-server/slow-link.mjs --round-trips 0,150,400 [--jitter 0.3] [--bits 1000000]
//     [--preflight-max-age SECONDS]
// Prints one JSON line: {"fake": url, "links": {"<ms>": url}, "control": url}. The control address
// answers GET /connections with the connections each link accepted, and POST /reset zeroes them.
import { createServer } from "node:http";
import { parseArgs } from "node:util";
import { loadFakeServer } from "./load.mjs";

const { values } = parseArgs({
  options: {
    "round-trips": { type: "string", default: "0,150,400" },
    jitter: { type: "string", default: "0.3" },
    bits: { type: "string", default: "1000000" },
    "preflight-max-age": { type: "string", default: "0" },
  },
});
const { module, load, dispose } = await loadFakeServer();
const { startDelayProxy } = await load("./delayProxy.ts");
const fake = await module.startFakeServer({
  preflightMaxAgeSeconds: Number(values["preflight-max-age"]),
});
const links = {};
for (const roundTripMs of values["round-trips"].split(",").map(Number)) {
  links[roundTripMs] = await startDelayProxy({
    targetPort: fake.port,
    roundTripMs,
    jitter: roundTripMs > 0 ? Number(values.jitter) : 0,
    bitsPerSecond: roundTripMs > 0 ? Number(values.bits) : undefined,
  });
}
const control = createServer((request, response) => {
  if (request.method === "POST" && request.url === "/reset") {
    for (const link of Object.values(links)) link.resetCount();
    response.end("{}");
    return;
  }
  response.setHeader("Content-Type", "application/json");
  response.end(
    JSON.stringify(Object.fromEntries(Object.entries(links).map(([ms, link]) => [ms, link.connections()]))),
  );
});
await new Promise((resolve) => control.listen(0, "127.0.0.1", resolve));
console.log(
  JSON.stringify({
    fake: fake.url,
    links: Object.fromEntries(Object.entries(links).map(([ms, link]) => [ms, link.url])),
    control: `http://127.0.0.1:${control.address().port}`,
  }),
);

const stop = async () => {
  await Promise.all([fake.close(), ...Object.values(links).map((link) => link.close())]);
  control.close();
  await dispose();
  process.exit(0);
};
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
