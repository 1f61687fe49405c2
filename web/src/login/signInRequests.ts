// The sign-in view's calls. None carries the token; each goes to the URL field's own text.

import { ApiError, apiUrl, ENDPOINTS, requestInit, serverFetch, timeoutSignal } from "@/app/api";
import { readAgreementReply } from "@/app/intake/agreement";
import { fetchWithin, type FetchLike } from "./fetchWithin";

const defaultFetch: FetchLike = (input, init) => serverFetch(input, init);

/** A sign-in call (the agreement, the login) still without a complete reply after this long fails. */
export const SIGN_IN_CALL_TIMEOUT_MS = 30_000;

/** Runs `call` with a fetch whose whole exchange, body included, is abandoned after `ms`. */
export async function withinTime<T>(ms: number, call: (fetchImpl: FetchLike) => Promise<T>): Promise<T> {
  const bound = timeoutSignal(ms);
  try {
    return await call((input, init) => serverFetch(input, { ...init, signal: bound.signal }));
  } finally {
    bound.dispose();
  }
}

const field = (body: unknown, name: string): unknown =>
  typeof body === "object" && body !== null ? (body as Record<string, unknown>)[name] : undefined;

/**
 * How long the start-up probe waits for the stored server. The scan's per-port time-out is meant for
 * ports on this machine; a stored server may sit behind a VPN or on another continent, and taking it
 * for absent opens a scan that cannot find it.
 */
export const STORED_SERVER_PROBE_MIN_MS = 3000;

export const storedServerProbeTimeout = (scanTimeoutMs: number): number =>
  Math.max(STORED_SERVER_PROBE_MIN_MS, scanTimeoutMs);

/** Whether the server answers `/api/ver` with a 2xx within the time-out; the body is not read. */
export async function probeServer(
  baseUrl: string,
  timeoutMs: number,
  fetchImpl?: FetchLike,
): Promise<boolean> {
  if (!baseUrl) return false;
  try {
    return await fetchWithin(
      apiUrl(baseUrl, ENDPOINTS.ver.path),
      timeoutMs,
      async (reply) => reply.ok,
      fetchImpl,
    );
  } catch {
    return false;
  }
}

/**
 * The agreement HTML as sent (not yet cleaned); "" when the reply has none, null when the server
 * answers with a status outside 2xx. Throws when the request fails, the reply is not JSON or it is
 * not an agreement (`readAgreementReply`).
 */
export async function fetchAgreement(
  baseUrl: string,
  fetchImpl: FetchLike = defaultFetch,
): Promise<string | null> {
  const reply = await fetchImpl(apiUrl(baseUrl, ENDPOINTS.agreement.path), requestInit(ENDPOINTS.agreement));
  if (!reply.ok) return null;
  const agreement = readAgreementReply(await reply.json());
  if (agreement === null)
    throw new ApiError(`${ENDPOINTS.agreement.path}: reply cannot be used`, reply.status);
  return agreement;
}

/** The server refused the sign-in, or accepted it without handing out a token. */
export class LoginRejected extends Error {
  constructor(reason: string) {
    super(reason);
    this.name = "LoginRejected";
  }
}

/** The access token for these credentials, sent exactly as typed. */
export async function requestToken(
  baseUrl: string,
  username: string,
  password: string,
  fetchImpl: FetchLike = defaultFetch,
): Promise<string> {
  const reply = await fetchImpl(
    apiUrl(baseUrl, ENDPOINTS.login.path),
    requestInit(ENDPOINTS.login, { body: { username, password } }),
  );
  if (!reply.ok) throw new LoginRejected(`/api/login answered ${reply.status}`);
  const token = field(await reply.json(), "access_token");
  if (typeof token !== "string" || token === "") throw new LoginRejected("reply without access_token");
  return token;
}
