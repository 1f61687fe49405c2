// GET /api/agreement and POST /api/login: the server's user agreement and the sign-in that hands
// out access tokens. Neither asks for a token.
import type { EndpointRegistry, FakeRequest, FakeState } from "../types";

export const DEFAULT_ACCOUNTS: Readonly<Record<string, string>> = Object.freeze({ admin: "admin-pass-1" });

export const DEFAULT_AGREEMENT =
  "<h2>Querrin Terms of Use</h2>" +
  '<p>By signing in you agree to <b>these terms</b>. Read the <a href="https://example.test/terms">full text</a>.</p>' +
  "<ul><li>Searches are logged on this server.</li><li>Files stay where they are.</li></ul>";

export interface LoginSettings {
  /** User name to password. */
  accounts: Map<string, string>;
  /** The agreement HTML; null makes the server answer `/api/agreement` with 404. */
  agreement: string | null;
  /** Tokens handed out so far, in order. */
  issued: string[];
  /** The account each handed-out token belongs to. */
  owners: Map<string, string>;
}

const KEY = "login";

/** The module's state on one server; tests change it directly. Reset with the server. */
export function loginSettings(state: FakeState): LoginSettings {
  let settings = state.extra.get(KEY) as LoginSettings | undefined;
  if (!settings) {
    settings = {
      accounts: new Map(Object.entries(DEFAULT_ACCOUNTS)),
      agreement: DEFAULT_AGREEMENT,
      issued: [],
      owners: new Map(),
    };
    state.extra.set(KEY, settings);
  }
  return settings;
}

/** The account a token signs in as: the one it was handed out to, or (for the tokens a server starts
 * with) the first account. */
export function accountOfToken(state: FakeState, token: string): string | undefined {
  if (!state.tokens.has(token)) return undefined;
  const settings = loginSettings(state);
  return settings.owners.get(token) ?? settings.accounts.keys().next().value;
}

function credentials(request: FakeRequest): { username: string; password: string } | undefined {
  try {
    const body = request.json<{ username?: unknown; password?: unknown }>();
    if (typeof body?.username === "string" && typeof body?.password === "string") {
      return { username: body.username, password: body.password };
    }
  } catch {
    // Falls through to the refusal below.
  }
  return undefined;
}

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/api/agreement", (_request, { state }) => {
    const { agreement } = loginSettings(state);
    return agreement === null ? { status: 404, json: { message: "Not Found" } } : { json: { agreement } };
  });

  registry.route("POST", "/api/login", (request, { state }) => {
    const given = credentials(request);
    if (!given) return { status: 400, json: { message: "username and password required" } };
    const settings = loginSettings(state);
    // Compared exactly as sent: a name or password with extra spaces is another one.
    if (settings.accounts.get(given.username) !== given.password) {
      return { status: 401, json: { message: "invalid username or password" } };
    }
    const token = `token-${given.username}-${settings.issued.length + 1}`;
    settings.issued.push(token);
    settings.owners.set(token, given.username);
    state.tokens.add(token);
    return { json: { access_token: token } };
  });
}
