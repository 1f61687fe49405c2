// The file actions of the fake server: icons of a window of hits (POST /api/icons_vec), open
// (POST /api/openfile), show in folder (GET /api/locate/), and copy or cut to the server's clipboard
// (POST /api/clipboard). Downloads are served by preview-files.ts. Failures answer with a JSON
// `message`, as the real server does; tests script other replies (bodies, statuses) on top.
import type { EndpointContext, EndpointRegistry, FakeReply, FakeRequest } from "../types";

/** A 1 x 1 PNG: real image bytes, so the page's blob URLs render. */
export const ICON_PNG_BASE64 =
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNwmPf/PwAF3ALdbkqpnwAAAABJRU5ErkJggg==";

/** Paths holding this text have no icon on the fake server. */
export const NO_ICON_MARK = "noicon";

const unauthorized: FakeReply = { status: 401, json: { message: "Unauthorized" } };
const badRequest = (message: string): FakeReply => ({ status: 400, json: { message } });

function proxyOf(request: FakeRequest): string | undefined {
  const value = request.headers["x-proxy"];
  return typeof value === "string" && value !== "" ? value : undefined;
}

function jsonBody(request: FakeRequest): Record<string, unknown> | undefined {
  try {
    const body = request.json<unknown>();
    return typeof body === "object" && body !== null && !Array.isArray(body)
      ? (body as Record<string, unknown>)
      : undefined;
  } catch {
    return undefined;
  }
}

/** The checks every call acting on one server's file shares: token, owning server, JSON body. */
function guard(request: FakeRequest, context: EndpointContext, needsProxy: boolean): FakeReply | undefined {
  if (!context.authorized(request)) return unauthorized;
  if (needsProxy && !proxyOf(request)) return badRequest("missing x-proxy");
  return undefined;
}

function icons(request: FakeRequest, context: EndpointContext): FakeReply {
  const refused = guard(request, context, true);
  if (refused) return refused;
  const body = jsonBody(request);
  if (!Array.isArray(body?.paths) || typeof body.size !== "number")
    return badRequest("paths and size required");
  return {
    json: {
      icons: body.paths.map((path) =>
        String(path).includes(NO_ICON_MARK)
          ? { status: "not_found" }
          : { status: "success", format: "png", data: ICON_PNG_BASE64 },
      ),
    },
  };
}

function openFile(request: FakeRequest, context: EndpointContext): FakeReply {
  const refused = guard(request, context, true);
  if (refused) return refused;
  const body = jsonBody(request);
  if (
    typeof body?.path !== "string" ||
    typeof body.work_folder !== "string" ||
    typeof body.admin !== "boolean"
  ) {
    return badRequest("path, work_folder and admin required");
  }
  return { json: { message: "ok" } };
}

function locate(request: FakeRequest, context: EndpointContext): FakeReply {
  const refused = guard(request, context, true);
  if (refused) return refused;
  if (!request.query.get("path")) return badRequest("path required");
  return { json: { message: "ok" } };
}

function clipboard(request: FakeRequest, context: EndpointContext): FakeReply {
  const refused = guard(request, context, false);
  if (refused) return refused;
  const body = jsonBody(request);
  const files = body?.files;
  if (!Array.isArray(files) || files.length === 0 || !files.every((f) => typeof f === "string")) {
    return badRequest("files required");
  }
  if (body?.operation !== 1 && body?.operation !== 2) return badRequest("operation must be 1 or 2");
  return { json: { message: "ok" } };
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/api/icons_vec", icons);
  registry.route("POST", "/api/openfile", openFile);
  registry.route("GET", "/api/locate/", locate);
  registry.route("POST", "/api/clipboard", clipboard);
}
