// The launcher panel's list on the fake server: GET /api/launcher_groups answers the list stored for
// the request's token with an icon for every path (none for paths holding NO_ICON_MARK), and
// POST /api/launcher_groups replaces that list with the body. Failures and delays are scripted on
// top (fake.script); the request log keeps every body as sent.
import type { EndpointContext, EndpointRegistry, FakeReply, FakeRequest, FakeState } from "../types";
import { ICON_PNG_BASE64, NO_ICON_MARK } from "./files";

export interface StoredLauncherGroup {
  name: string;
  items: string[];
}

const STATE_KEY = "launcherGroups";

/** Token -> the list as the last accepted POST (or a test) left it. */
function lists(state: FakeState): Map<string, StoredLauncherGroup[]> {
  let stored = state.extra.get(STATE_KEY) as Map<string, StoredLauncherGroup[]> | undefined;
  if (!stored) {
    stored = new Map();
    state.extra.set(STATE_KEY, stored);
  }
  return stored;
}

export function setLauncherGroups(state: FakeState, token: string, groups: StoredLauncherGroup[]): void {
  lists(state).set(token, structuredClone(groups));
}

/** The list stored for a token; empty when nothing was stored. */
export function storedLauncherGroups(state: FakeState, token: string): StoredLauncherGroup[] {
  return structuredClone(lists(state).get(token) ?? []);
}

const tokenOf = (request: FakeRequest) => String(request.headers.authorization ?? "");

function isStoredGroup(value: unknown): value is StoredLauncherGroup {
  const group = value as StoredLauncherGroup | null;
  return (
    typeof group === "object" &&
    group !== null &&
    typeof group.name === "string" &&
    Array.isArray(group.items) &&
    group.items.every((path) => typeof path === "string")
  );
}

function getGroups(request: FakeRequest, context: EndpointContext): FakeReply {
  if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
  const groups = lists(context.state).get(tokenOf(request)) ?? [];
  const icons: Record<string, { icon_base64: string }> = {};
  for (const path of groups.flatMap((group) => group.items)) {
    if (!path.includes(NO_ICON_MARK)) icons[path] = { icon_base64: ICON_PNG_BASE64 };
  }
  return { json: { groups, icons } };
}

function postGroups(request: FakeRequest, context: EndpointContext): FakeReply {
  if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
  let body: { groups?: unknown };
  try {
    body = request.json<{ groups?: unknown }>();
  } catch {
    return { status: 400, json: { message: "body is not JSON" } };
  }
  if (!Array.isArray(body?.groups) || !body.groups.every(isStoredGroup)) {
    return { status: 400, json: { message: "groups of {name, items} required" } };
  }
  lists(context.state).set(tokenOf(request), body.groups);
  return { json: { message: "ok" } };
}

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/api/launcher_groups", getGroups);
  registry.route("POST", "/api/launcher_groups", postGroups);
}
