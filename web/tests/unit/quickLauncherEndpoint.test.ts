// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { Corpus } from "../fake-server/corpus";
import { answerSearch } from "../fake-server/endpoints/search";
import { DEFAULT_TOKEN, startFakeServer, type FakeServer } from "../fake-server/server";

const running: FakeServer[] = [];
afterEach(async () => {
  await Promise.all(running.splice(0).map((s) => s.close()));
});

const BODY = {
  search_content: "Reports",
  mode: "wildcard",
  case_sensitive: false,
  search_by: "full_path",
  sort_by: "modified",
  sort_asc: false,
  content_plugin: [""],
  kind: 2,
  start: 5,
  end: 14,
};

async function post(server: FakeServer, body: unknown, token: string | null = DEFAULT_TOKEN) {
  const response = await fetch(`${server.url}/api/quick_launcher`, {
    method: "POST",
    headers: { "Content-Type": "application/json", ...(token ? { Authorization: token } : {}) },
    body: JSON.stringify(body),
  });
  return { status: response.status, json: (await response.json()) as Record<string, unknown> };
}

describe("/api/quick_launcher of the fake server", () => {
  it("answers the file search's window for the fields it carries and reads no others", async () => {
    const server = await startFakeServer();
    running.push(server);
    server.state.corpus = new Corpus(5_000);
    const expected = answerSearch(server.state, BODY);
    expect(expected.total).toBeGreaterThan(15);
    expect(expected.data.every((row) => !row.folder && row.full_path.includes("Reports"))).toBe(true);
    const modified = expected.data.map((row) => row.modified);
    expect(modified).toEqual([...modified].sort((a, b) => b - a));

    expect(await post(server, BODY)).toEqual({ status: 200, json: expected });
    expect(await post(server, { ...BODY, path: "/nowhere", ext: ["zzz"] })).toEqual({
      status: 200,
      json: expected,
    });
    expect((await post(server, BODY, null)).status).toBe(401);
    expect((await post(server, { ...BODY, start: "0" })).status).toBe(400);
  });
});
