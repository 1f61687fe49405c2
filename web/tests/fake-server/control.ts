// The control API: lets a process that did not start the server (a benchmark, a second worker)
// script it, read its log and reset it over HTTP. Control requests are neither logged nor scripted.
import type { ServerResponse } from "node:http";
import type { FakeServer } from "./server";
import type { Behaviour, FakeRequest } from "./types";

export const CONTROL_PREFIX = "/__fake/";

function reply(response: ServerResponse, status: number, value: unknown): void {
  response.writeHead(status, { "Content-Type": "application/json" });
  response.end(JSON.stringify(value));
}

export function handleControl(server: FakeServer, request: FakeRequest, response: ServerResponse): void {
  const action = `${request.method} ${request.path.slice(CONTROL_PREFIX.length)}`;
  try {
    switch (action) {
      case "POST script": {
        const { method, path, behaviour } = request.json<{
          method: string;
          path: string;
          behaviour: Behaviour;
        }>();
        server.script(method, path, behaviour);
        return reply(response, 200, { ok: true });
      }
      case "GET log":
        return reply(response, 200, server.log.all());
      case "DELETE log":
        server.log.clear();
        return reply(response, 200, { ok: true });
      case "POST reset":
        server.reset();
        return reply(response, 200, { ok: true });
      case "POST state": {
        const { version, tokens } = request.json<{ version?: string; tokens?: string[] }>();
        if (version !== undefined) server.state.version = version;
        if (tokens !== undefined) server.state.tokens = new Set(tokens);
        return reply(response, 200, { ok: true });
      }
      default:
        return reply(response, 404, { message: `unknown control action ${action}` });
    }
  } catch (error) {
    reply(response, 400, { message: String(error) });
  }
}
