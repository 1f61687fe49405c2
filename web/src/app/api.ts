// Conventions shared by every call to the Querrin server: addresses, headers, failures, units and
// result windows. Views call `fetch` themselves through these helpers.

/** One hit, as every search endpoint returns it once read through its intake
 * (`intake/searchResponse.ts`): a text the server left out is "", a number it left out is absent. */
export interface ResultRow {
  /** Never empty: the path's last part when the server sent no name. */
  name: string;
  /** "" when the server sent none: the actions that need a path refuse the row. */
  full_path: string;
  /** "local" for the server the front end talks to, else a remote or mounted server's name. */
  server_name: string;
  /** Bytes; absent when the server does not know it. */
  size?: number;
  /** FILETIME; absent when the server could not read the file's time. */
  modified?: number;
  folder: boolean;
  ext?: string;
  /** Content search only. */
  score?: number;
  /** Content search only: an HTML fragment, to be sanitised before it is shown. */
  snippet?: string;
}

export interface SearchResponse {
  total: number;
  data: ResultRow[];
}

/** A hit as the server sends it when it knows every field: the record the wire describes, before
 * the intake reads it. */
export interface WireResultRow extends ResultRow {
  size: number;
  modified: number;
}

export interface WireSearchResponse {
  total: number;
  data: WireResultRow[];
}

export type HttpMethod = "GET" | "POST" | "DELETE";

export interface Endpoint {
  method: HttpMethod;
  path: string;
  /** Whether the raw token goes in the `Authorization` header ("query": in the address instead). */
  token: boolean | "query";
  /** Whether the call names the server that owns the file in `x-proxy`. */
  proxy?: boolean;
  /** A POST that carries no body. */
  noBody?: boolean;
}

export const ENDPOINTS = {
  ver: { method: "GET", path: "/api/ver", token: false },
  agreement: { method: "GET", path: "/api/agreement", token: false },
  login: { method: "POST", path: "/api/login", token: false },
  search: { method: "POST", path: "/api/search", token: true },
  contentSearch: { method: "POST", path: "/api/content_search", token: true },
  quickLauncher: { method: "POST", path: "/api/quick_launcher", token: true },
  locate: { method: "GET", path: "/api/locate/", token: true, proxy: true },
  download: { method: "GET", path: "/api/download/", token: "query" },
  openFile: { method: "POST", path: "/api/openfile", token: true, proxy: true },
  clipboard: { method: "POST", path: "/api/clipboard", token: true },
  iconsVec: { method: "POST", path: "/api/icons_vec", token: true, proxy: true },
  launcherGroups: { method: "GET", path: "/api/launcher_groups", token: true },
  saveLauncherGroups: { method: "POST", path: "/api/launcher_groups", token: true },
  remoteServers: { method: "GET", path: "/api/login_remote", token: true },
  addRemoteServers: { method: "POST", path: "/api/login_remote", token: true },
  deleteRemoteServers: { method: "DELETE", path: "/api/login_remote", token: true },
  changePassword: { method: "POST", path: "/api/change_password", token: true },
  relaunch: { method: "GET", path: "/api/relaunch", token: true },
  contentStatus: { method: "POST", path: "/api/content_status", token: true, noBody: true },
  mounts: { method: "GET", path: "/api/mount", token: true },
  mount: { method: "POST", path: "/api/mount", token: true },
  unmount: { method: "POST", path: "/api/unmount", token: true },
  rules: { method: "GET", path: "/api/get_rules", token: true },
  writeRules: { method: "POST", path: "/api/write_rules", token: true },
  writeRulesProgress: { method: "GET", path: "/api/write_rules_progress", token: true },
  config: { method: "GET", path: "/api/get_config", token: true },
  updateConfig: { method: "POST", path: "/api/update_config", token: true },
} as const satisfies Record<string, Endpoint>;

export const TOKEN_KEY = "access_token";

/** The stored token exactly as the sign-in returned it; empty when signed out. */
export function storedToken(): string {
  return localStorage.getItem(TOKEN_KEY) ?? "";
}

export type QueryParams = ReadonlyArray<readonly [string, string]>;

/** Percent-encodes one path segment or server name for use inside an address. */
export const encodeComponent = encodeURIComponent;

/** `baseUrl` followed by `path` (the base is used as stored, a trailing "/" included), then the
 * query parameters in the given order, names and values percent-encoded. */
export function apiUrl(baseUrl: string, path: string, query: QueryParams = []): string {
  const search = query.map(([name, value]) => `${encodeComponent(name)}=${encodeComponent(value)}`);
  return baseUrl + path + (search.length > 0 ? `?${search.join("&")}` : "");
}

export interface RequestOptions {
  /** Serialised as the JSON body (ignored for GET calls and body-less POSTs). */
  body?: unknown;
  /** The `server_name` of the hit the call acts on; required by endpoints with `proxy`. */
  proxy?: string;
  signal?: AbortSignal;
  cache?: RequestCache;
}

/** A header value as the page can send it. Header values travel as bytes and the page refuses any
 * character past U+00FF, so text outside ASCII (a server named "文件服务器") goes as its UTF-8 bytes,
 * the encoding of the JSON reply it came from, rather than failing the call before it is sent. */
export function headerValue(text: string): string {
  if (/^[\x00-\x7f]*$/.test(text)) return text;
  let bytes = "";
  for (const byte of new TextEncoder().encode(text)) bytes += String.fromCharCode(byte);
  return bytes;
}

/** The headers an endpoint's calls carry. */
export function apiHeaders(endpoint: Endpoint, proxy?: string): Record<string, string> {
  const headers: Record<string, string> = {};
  if (endpoint.method !== "GET") headers["Content-Type"] = "application/json";
  if (endpoint.token === true) headers["Authorization"] = storedToken();
  if (endpoint.proxy) {
    if (proxy === undefined) throw new Error(`${endpoint.path} needs the owning server`);
    headers["x-proxy"] = headerValue(proxy);
  }
  return headers;
}

export function requestInit(endpoint: Endpoint, options: RequestOptions = {}): RequestInit {
  const init: RequestInit = { method: endpoint.method, headers: apiHeaders(endpoint, options.proxy) };
  if (endpoint.method !== "GET" && !endpoint.noBody && options.body !== undefined) {
    init.body = JSON.stringify(options.body);
  }
  if (options.signal) init.signal = options.signal;
  if (options.cache) init.cache = options.cache;
  return init;
}

/** A call that failed by the common rule: a status outside 200-299 (a redirect among them), or a
 * JSON reply that its intake cannot use (`status` set: the caller shows its own failure text), or a
 * reply that is not JSON at all (`status` undefined). Transport failures stay the platform's errors. */
export class ApiError extends Error {
  constructor(
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = "ApiError";
  }
}

/** The status a redirected reply counts as: the page is never told which redirect it was. */
export const REDIRECT_STATUS = 0;
/** What a redirected reply reads as wherever a status line is shown. */
export const REDIRECT_STATUS_TEXT = "HTTP redirect (not followed)";

/** Every call to the server goes out through here. A redirect is never followed: a gateway's
 * sign-in page, or anything else it points to, is not the server's answer, so the call fails. */
export async function serverFetch(
  input: string | URL,
  init: RequestInit = {},
  fetchImpl: (input: string | URL, init: RequestInit) => Promise<Response> = (i, n) => fetch(i, n),
): Promise<Response> {
  const response = await fetchImpl(input, { ...init, redirect: "manual" });
  if (response.type === "opaqueredirect") throw new ApiError(REDIRECT_STATUS_TEXT, REDIRECT_STATUS);
  return response;
}

/** A call still without its whole reply after this long has failed: loads, polls and writes alike. */
export const CALL_TIMEOUT_MS = 30_000;

type CallOptions = RequestOptions & { query?: QueryParams; pathSuffix?: string; timeoutMs?: number };

/** Sends one call, applies the failure rule and hands the reply to `take`; the body of a failed reply
 * is not read. Without a signal of the caller's, the whole exchange is bounded by `CALL_TIMEOUT_MS`;
 * a caller with a signal bounds its call itself. */
async function apiCall<T>(
  baseUrl: string,
  endpoint: Endpoint,
  options: CallOptions,
  take: (response: Response) => Promise<T>,
): Promise<T> {
  const url = apiUrl(baseUrl, endpoint.path + (options.pathSuffix ?? ""), options.query);
  const bound = options.signal ? undefined : timeoutSignal(options.timeoutMs ?? CALL_TIMEOUT_MS);
  try {
    const init = requestInit(endpoint, { ...options, signal: options.signal ?? bound?.signal });
    const response = await serverFetch(url, init);
    if (!response.ok) throw new ApiError(`${endpoint.path}: HTTP ${response.status}`, response.status);
    return await take(response);
  } finally {
    bound?.dispose();
  }
}

/** Sends one call and applies the failure rule; resolves with the reply, its body unread. */
export function apiFetch(baseUrl: string, endpoint: Endpoint, options: CallOptions = {}): Promise<Response> {
  return apiCall(baseUrl, endpoint, options, async (response) => response);
}

async function replyJson(endpoint: Endpoint, response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch (error) {
    // The bound ran out while the body came in: that is the time-out, not a reply that is not JSON.
    if (isTimeoutError(error)) throw error;
    throw new ApiError(`${endpoint.path}: reply is not JSON`);
  }
}

/** As `apiFetch`, then reads the reply as JSON. */
export function apiJson<T>(baseUrl: string, endpoint: Endpoint, options: CallOptions = {}): Promise<T> {
  return apiCall(baseUrl, endpoint, options, async (response) => (await replyJson(endpoint, response)) as T);
}

/** As `apiJson`, then reads the reply through its intake (`read`, null for a reply it cannot use). */
export function apiRead<T>(
  baseUrl: string,
  endpoint: Endpoint,
  read: (reply: unknown) => T | null,
  options: CallOptions = {},
): Promise<T> {
  return apiCall(baseUrl, endpoint, options, async (response) => {
    const value = read(await replyJson(endpoint, response));
    if (value === null) throw new ApiError(`${endpoint.path}: reply cannot be used`, response.status);
    return value;
  });
}

/** An aborted call ends without any message. */
export function isAbortError(error: unknown): boolean {
  return error instanceof DOMException && error.name === "AbortError";
}

export function isTimeoutError(error: unknown): boolean {
  return error instanceof DOMException && error.name === "TimeoutError";
}

/** A signal that aborts after `ms` or when `parent` aborts, whichever comes first. `dispose` stops the
 * timer once the call is over. */
export function timeoutSignal(
  ms: number,
  parent?: AbortSignal,
): { signal: AbortSignal; dispose: () => void } {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(new DOMException("time-out", "TimeoutError")), ms);
  const onParentAbort = () => controller.abort(parent?.reason);
  if (parent?.aborted) onParentAbort();
  else parent?.addEventListener("abort", onParentAbort, { once: true });
  return {
    signal: controller.signal,
    dispose: () => {
      clearTimeout(timer);
      parent?.removeEventListener("abort", onParentAbort);
    },
  };
}

/** A window of hits: 0-based indexes of the first and the last hit, both inclusive. */
export interface HitWindow {
  start: number;
  end: number;
}

/** The window of `size` hits from `start`; with `total`, cut at the last hit. */
export function windowAt(start: number, size: number, total = Infinity): HitWindow {
  return { start, end: Math.min(start + size - 1, total - 1) };
}

/** Page `page` (counted from 1) of `pageSize` rows; with `total`, the last page cut at the last hit. */
export function pageWindow(page: number, pageSize: number, total?: number): HitWindow {
  return windowAt((page - 1) * pageSize, pageSize, total);
}
