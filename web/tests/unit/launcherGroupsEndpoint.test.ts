// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { setLauncherGroups, storedLauncherGroups } from "../fake-server/endpoints/launcher-groups";
import { ICON_PNG_BASE64 } from "../fake-server/endpoints/files";
import { DEFAULT_TOKEN, startFakeServer, type FakeServer } from "../fake-server/server";

let server: FakeServer | undefined;
afterEach(async () => {
  await server?.close();
  server = undefined;
});

const OTHER_TOKEN = "second-token";

async function start() {
  server = await startFakeServer({ tokens: [DEFAULT_TOKEN, OTHER_TOKEN] });
  return server;
}

const get = (fake: FakeServer, token = DEFAULT_TOKEN) =>
  fetch(`${fake.url}/api/launcher_groups`, { headers: { Authorization: token } });
const post = (fake: FakeServer, body: string, token = DEFAULT_TOKEN) =>
  fetch(`${fake.url}/api/launcher_groups`, {
    method: "POST",
    headers: { Authorization: token, "Content-Type": "application/json" },
    body,
  });

describe("fake /api/launcher_groups", () => {
  it("answers the token's stored list with an icon for every path but the marked ones", async () => {
    const fake = await start();
    setLauncherGroups(fake.state, DEFAULT_TOKEN, [{ name: "G", items: ["C:\\a.exe", "C:\\noicon.exe"] }]);
    expect(await (await get(fake)).json()).toEqual({
      groups: [{ name: "G", items: ["C:\\a.exe", "C:\\noicon.exe"] }],
      icons: { "C:\\a.exe": { icon_base64: ICON_PNG_BASE64 } },
    });
    expect(await (await get(fake, OTHER_TOKEN)).json()).toEqual({ groups: [], icons: {} });
  });

  it("stores a posted list for its token only", async () => {
    const fake = await start();
    const groups = [
      { name: "Tools", items: ["/usr/bin/app"] },
      { name: "Empty", items: [] },
    ];
    expect((await post(fake, JSON.stringify({ groups }), OTHER_TOKEN)).status).toBe(200);
    expect(storedLauncherGroups(fake.state, OTHER_TOKEN)).toEqual(groups);
    expect(storedLauncherGroups(fake.state, DEFAULT_TOKEN)).toEqual([]);
  });

  it.each([
    ["a body that is not JSON", "{", 400],
    ["groups missing", "{}", 400],
    ["items that are not texts", JSON.stringify({ groups: [{ name: "G", items: [1] }] }), 400],
  ])("refuses %s and keeps the list", async (_name, body, status) => {
    const fake = await start();
    setLauncherGroups(fake.state, DEFAULT_TOKEN, [{ name: "kept", items: [] }]);
    expect((await post(fake, body)).status).toBe(status);
    expect(storedLauncherGroups(fake.state, DEFAULT_TOKEN)).toEqual([{ name: "kept", items: [] }]);
  });

  it("refuses both calls without an accepted token", async () => {
    const fake = await start();
    expect((await get(fake, "wrong")).status).toBe(401);
    expect((await post(fake, JSON.stringify({ groups: [] }), "wrong")).status).toBe(401);
  });

  it("stores a scripted slow POST only when it is answered", async () => {
    const fake = await start();
    fake.script("POST", "/api/launcher_groups", { delayMs: 50, times: 1 });
    const pending = post(fake, JSON.stringify({ groups: [{ name: "late", items: [] }] }));
    await fake.log.waitFor((entry) => entry.method === "POST");
    expect(storedLauncherGroups(fake.state, DEFAULT_TOKEN)).toEqual([]);
    await pending;
    expect(storedLauncherGroups(fake.state, DEFAULT_TOKEN)).toEqual([{ name: "late", items: [] }]);
  });
});
