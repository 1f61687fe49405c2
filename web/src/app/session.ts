// What the shell keeps about the signed-in user, and what signing out forgets.
import { TOKEN_KEY } from "./api";

export const VERSION_KEY = "ver";
export const REMOTE_SERVERS_KEY = "remote_servers";
export const SIGN_OUT_KEYS = [TOKEN_KEY, VERSION_KEY, REMOTE_SERVERS_KEY] as const;

export function isSignedIn(): boolean {
  return Boolean(localStorage.getItem(TOKEN_KEY));
}

export function forgetSession(): void {
  for (const key of SIGN_OUT_KEYS) localStorage.removeItem(key);
}
