// POST /api/change_password: checks the old password of the signed-in account, sets the new one and
// ends every token of that account, the one that asked included.
import type { EndpointRegistry, FakeRequest } from "../types";
import { accountOfToken, loginSettings } from "./login";

function passwords(request: FakeRequest): { oldPassword: string; newPassword: string } | undefined {
  try {
    const body = request.json<{ old_password?: unknown; new_password?: unknown }>();
    if (typeof body?.old_password === "string" && typeof body.new_password === "string") {
      return { oldPassword: body.old_password, newPassword: body.new_password };
    }
  } catch {
    // Falls through to the refusal below.
  }
  return undefined;
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/api/change_password", (request, { state }) => {
    const account = accountOfToken(state, String(request.headers.authorization ?? ""));
    if (account === undefined) return { status: 401, json: { message: "Unauthorized" } };
    const given = passwords(request);
    if (!given) return { status: 400, json: { message: "old_password and new_password required" } };
    const settings = loginSettings(state);
    if (settings.accounts.get(account) !== given.oldPassword) {
      return { status: 400, json: { message: "old password is incorrect" } };
    }
    const accountTokens = [...state.tokens].filter((token) => accountOfToken(state, token) === account);
    settings.accounts.set(account, given.newPassword);
    for (const token of accountTokens) state.tokens.delete(token);
    return { json: { message: "password changed" } };
  });
}
