// GET, POST and DELETE /api/login_remote, GET and POST /api/mount and POST /api/unmount: the remote
// servers that one fake server holds sign-ins to, and which of them it has mounted. A mount of a
// name it holds no sign-in for is refused, as a server would; passwords are checked for presence
// only and never kept.
import type { EndpointContext, EndpointRegistry, FakeReply, FakeRequest, FakeState } from "../types";

export interface RemoteServer {
  base_url: string;
  protocol: number;
  username: string;
}

export interface MountedServer {
  monitor: boolean;
  success: boolean;
  call_back: { base_url: string; protocol: number };
}

export interface RemoteServerState {
  /** By name, in the order they were added. */
  remotes: Map<string, RemoteServer>;
  mounts: Map<string, MountedServer>;
}

const KEY = "remoteServers";

export function remoteServerState(state: FakeState): RemoteServerState {
  let held = state.extra.get(KEY) as RemoteServerState | undefined;
  if (!held) {
    held = { remotes: new Map(), mounts: new Map() };
    state.extra.set(KEY, held);
  }
  return held;
}

const UNAUTHORIZED: FakeReply = { status: 401, json: { message: "Unauthorized" } };
const isText = (value: unknown): value is string => typeof value === "string";
const isProtocol = (value: unknown) => value === 1 || value === 2 || value === 3;

function tokensReply(state: FakeState): FakeReply {
  const tokens = Object.fromEntries(
    [...remoteServerState(state).remotes].map(([name, remote]) => [
      name,
      { base_url: remote.base_url, protocol: remote.protocol },
    ]),
  );
  return { json: { remote_server_tokens: tokens } };
}

function bodyOf(request: FakeRequest): Record<string, unknown> | undefined {
  try {
    const body = request.json<unknown>();
    return typeof body === "object" && body !== null && !Array.isArray(body)
      ? (body as Record<string, unknown>)
      : undefined;
  } catch {
    return undefined;
  }
}

type Entry = Record<string, unknown>;

/** The request's list under `field` when every element passes `valid`; otherwise the refusal. */
function listOf(request: FakeRequest, field: string, valid: (entry: Entry) => boolean): Entry[] | FakeReply {
  const list = bodyOf(request)?.[field];
  if (
    !Array.isArray(list) ||
    !list.every((entry) => typeof entry === "object" && entry !== null && valid(entry))
  ) {
    return { status: 400, json: { message: `${field} must be a list of valid entries` } };
  }
  return list as Entry[];
}

const isRemoteEntry = (entry: Entry) =>
  ["name", "base_url", "username", "password"].every(
    (field) => isText(entry[field]) && entry[field] !== "",
  ) && isProtocol(entry.protocol);

const isMountEntry = (entry: Entry) => isText(entry.name) && typeof entry.monitor === "boolean";

function callBackOf(request: FakeRequest): MountedServer["call_back"] | undefined {
  const callBack = bodyOf(request)?.call_back as Entry | undefined;
  if (typeof callBack !== "object" || callBack === null) return undefined;
  if (!isText(callBack.base_url) || !isProtocol(callBack.protocol)) return undefined;
  return { base_url: callBack.base_url, protocol: callBack.protocol as number };
}

function guarded(handler: (request: FakeRequest, state: FakeState) => FakeReply) {
  return (request: FakeRequest, context: EndpointContext): FakeReply =>
    context.authorized(request) ? handler(request, context.state) : UNAUTHORIZED;
}

export function register(registry: EndpointRegistry): void {
  registry.route(
    "GET",
    "/api/login_remote",
    guarded((_request, state) => tokensReply(state)),
  );

  registry.route(
    "POST",
    "/api/login_remote",
    guarded((request, state) => {
      const entries = listOf(request, "remote_servers", isRemoteEntry);
      if (!Array.isArray(entries)) return entries;
      const { remotes } = remoteServerState(state);
      for (const entry of entries) {
        remotes.set(entry.name as string, {
          base_url: entry.base_url as string,
          protocol: entry.protocol as number,
          username: entry.username as string,
        });
      }
      return tokensReply(state);
    }),
  );

  registry.route(
    "DELETE",
    "/api/login_remote",
    guarded((request, state) => {
      const entries = listOf(request, "remote_servers", (entry) => isText(entry.name));
      if (!Array.isArray(entries)) return entries;
      const { remotes } = remoteServerState(state);
      for (const entry of entries) remotes.delete(entry.name as string);
      return tokensReply(state);
    }),
  );

  registry.route(
    "GET",
    "/api/mount",
    guarded((_request, state) => ({
      json: {
        server_names: [...remoteServerState(state).mounts].map(([name, mount]) => ({
          name,
          success: mount.success,
        })),
      },
    })),
  );

  registry.route(
    "POST",
    "/api/mount",
    guarded((request, state) => {
      const entries = listOf(request, "server_names", isMountEntry);
      if (!Array.isArray(entries)) return entries;
      const callBack = callBackOf(request);
      if (!callBack) return { status: 400, json: { message: "call_back must hold base_url and protocol" } };
      const { remotes, mounts } = remoteServerState(state);
      const unknown = entries.find((entry) => !remotes.has(entry.name as string));
      if (unknown)
        return { status: 404, json: { message: `no sign-in to remote server ${String(unknown.name)}` } };
      if (entries.some((entry) => entry.monitor) && callBack.base_url === "") {
        return { status: 400, json: { message: "a monitored mount needs a call-back address" } };
      }
      for (const entry of entries) {
        mounts.set(entry.name as string, {
          monitor: entry.monitor as boolean,
          success: true,
          call_back: callBack,
        });
      }
      return { json: { message: "mounted" } };
    }),
  );

  registry.route(
    "POST",
    "/api/unmount",
    guarded((request, state) => {
      const entries = listOf(request, "server_names", isMountEntry);
      if (!Array.isArray(entries)) return entries;
      const { mounts } = remoteServerState(state);
      for (const entry of entries) mounts.delete(entry.name as string);
      return { json: { message: "unmounted" } };
    }),
  );
}
