// The restart of server and client: ask the server to relaunch, and shortly after ask the host to end
// this program, whether or not the server has answered by then.
import { apiUrl, CALL_TIMEOUT_MS, ENDPOINTS, serverFetch, timeoutSignal } from "@/app/api";
import { invoke as bridgeInvoke } from "@/app/bridge";

export const HOST_EXIT_DELAY_MS = 150;
/** The window the page lives in; the only one the program has. */
const WINDOW_LABEL = "main";

export type Invoke = (cmd: string, args?: object) => Promise<unknown>;

export interface RestartOptions {
  baseUrl: string;
  /** Passed in rather than read from storage: a sign-out may already have removed it. */
  token: string;
  /** Shown only when the server answered the relaunch request with 2xx. */
  onInitiated: () => void;
  send?: (url: string, init: RequestInit) => Promise<Response>;
  invoke?: Invoke;
  exitDelayMs?: number;
  /** How long the reply is waited for; the request itself is left to go on. */
  replyTimeoutMs?: number;
}

/** Asks the host to exit; failing that, to destroy the window (which the host's permission set
 * refuses, so in practice the page stays). Every failure is silent: without a host nothing happens. */
export async function closeHostForRelaunch(invoke: Invoke = bridgeInvoke): Promise<void> {
  try {
    await invoke("exit_for_relaunch");
    return;
  } catch {
    // Falls back to the window below.
  }
  try {
    await invoke("plugin:window|destroy", { label: WINDOW_LABEL });
  } catch {
    // Refused by the host, or no host at all.
  }
}

/** Sends the relaunch request (keep-alive, so it outlives the page) and schedules the host exit from
 * the moment of sending; resolves once the request has settled. Never reports an error. */
export async function requestServerRestart(options: RestartOptions): Promise<void> {
  const send = options.send ?? ((url, init) => serverFetch(url, init));
  const invoke = options.invoke ?? bridgeInvoke;
  const request = send(apiUrl(options.baseUrl, ENDPOINTS.relaunch.path), {
    method: ENDPOINTS.relaunch.method,
    headers: { Authorization: options.token },
    keepalive: true,
  });
  setTimeout(() => void closeHostForRelaunch(invoke), options.exitDelayMs ?? HOST_EXIT_DELAY_MS);
  // Waited for no longer than any call: in a plain browser the sign-out after a password change
  // follows this, and a server that never answers must not leave the page signed out but still here.
  const bound = timeoutSignal(options.replyTimeoutMs ?? CALL_TIMEOUT_MS);
  const gaveUp = new Promise<null>((resolve) =>
    bound.signal.addEventListener("abort", () => resolve(null), { once: true }),
  );
  try {
    const response = await Promise.race([request, gaveUp]);
    if (response?.ok) options.onInitiated();
  } catch {
    // No reply: the server may already be going down; nothing to report.
  } finally {
    bound.dispose();
  }
}
