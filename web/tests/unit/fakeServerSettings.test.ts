// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { DEFAULT_ACCOUNTS } from "../fake-server/endpoints/login";
import { DEFAULT_SERVER_CONFIG } from "../fake-server/endpoints/server-config";
import { DEFAULT_TOKEN, startFakeServer, type FakeServer } from "../fake-server/server";

const [ACCOUNT, PASSWORD] = Object.entries(DEFAULT_ACCOUNTS)[0];
const running: FakeServer[] = [];
afterEach(async () => {
  await Promise.all(running.splice(0).map((s) => s.close()));
});

async function start() {
  const server = await startFakeServer();
  running.push(server);
  const call = async (method: string, path: string, body?: unknown, token = DEFAULT_TOKEN) => {
    const response = await fetch(server.url + path, {
      method,
      headers: { Authorization: token, "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: response.status, json: (await response.json()) as Record<string, unknown> };
  };
  return { server, call };
}

const validUpdate = () => ({ current_password: PASSWORD, ...structuredClone(DEFAULT_SERVER_CONFIG) });

describe("fake server: password change", () => {
  it("checks the old password, sets the new one and ends every token of the account", async () => {
    const { server, call } = await start();
    const login = await call("POST", "/api/login", { username: ACCOUNT, password: PASSWORD });
    const issued = String(login.json.access_token);

    expect(
      (await call("POST", "/api/change_password", { old_password: "nope", new_password: "x" })).status,
    ).toBe(400);
    expect(server.state.tokens.has(DEFAULT_TOKEN)).toBe(true);

    const changed = await call(
      "POST",
      "/api/change_password",
      { old_password: PASSWORD, new_password: "x" },
      issued,
    );
    expect(changed.status).toBe(200);
    expect([server.state.tokens.has(DEFAULT_TOKEN), server.state.tokens.has(issued)]).toEqual([false, false]);
    expect(
      (await call("POST", "/api/change_password", { old_password: "x", new_password: "y" })).status,
    ).toBe(401);
    expect((await call("POST", "/api/login", { username: ACCOUNT, password: "x" })).status).toBe(200);
  });
});

describe("fake server: configuration", () => {
  it("stores a valid update without the password and answers it from then on", async () => {
    const { call } = await start();
    expect((await call("GET", "/api/get_config")).json).toEqual(DEFAULT_SERVER_CONFIG);
    const update = { ...validUpdate(), server_name: "new", drive_list: null, hot_keys: null };
    expect((await call("POST", "/api/update_config", update)).status).toBe(200);
    const answered = (await call("GET", "/api/get_config")).json;
    expect(answered).not.toHaveProperty("current_password");
    expect(answered).toEqual({ ...update, current_password: undefined });
  });

  it.each([
    ["port_https", 0],
    ["port_http", 65536],
    ["port_http", 80.5],
    ["port_https", null],
    ["max_batch", 10001],
    ["max_batch", "100"],
    ["server_name", 1],
    ["drive_list", ["C:", 2]],
    ["hot_keys", [{ name: "a", hot_key: "b" }]],
    ["open_link_after_boot", "true"],
    ["hide_console_on_startup", null],
  ])("refuses %s = %j with 400 and an error naming it, storing nothing", async (field, value) => {
    const { call } = await start();
    const reply = await call("POST", "/api/update_config", { ...validUpdate(), [field]: value });
    expect(reply.status).toBe(400);
    expect(String(reply.json.error)).toContain(field);
    expect((await call("GET", "/api/get_config")).json).toEqual(DEFAULT_SERVER_CONFIG);
  });

  it("refuses a wrong current password and a missing token", async () => {
    const { call } = await start();
    expect(
      (await call("POST", "/api/update_config", { ...validUpdate(), current_password: "x" })).status,
    ).toBe(403);
    expect((await call("POST", "/api/update_config", validUpdate(), "stranger")).status).toBe(401);
    expect((await call("GET", "/api/get_config", undefined, "stranger")).status).toBe(401);
  });
});
