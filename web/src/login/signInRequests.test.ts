import { describe, expect, it, vi } from "vitest";
import { fetchAgreement, LoginRejected, probeServer, requestToken } from "./signInRequests";

const jsonReply = (status: number, body: unknown) =>
  new Response(typeof body === "string" ? body : JSON.stringify(body), { status });

const fetchReplying = (reply: () => Response | Promise<Response>) => vi.fn(async () => reply());

describe("requestToken", () => {
  it("posts the credentials exactly as typed, without a token, and hands back the token", async () => {
    const fetchImpl = fetchReplying(() => jsonReply(200, { access_token: "tok en" }));
    expect(await requestToken("http://localhost:8080/", " admin ", "pa ss", fetchImpl)).toBe("tok en");
    const [url, init] = fetchImpl.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("http://localhost:8080//api/login");
    expect(init.method).toBe("POST");
    expect(init.headers).toEqual({ "Content-Type": "application/json" });
    expect(JSON.parse(init.body as string)).toEqual({ username: " admin ", password: "pa ss" });
  });

  it.each([
    ["a refusal", 401, { message: "bad password" }],
    ["a server error", 500, { access_token: "abc" }],
    ["a 2xx without a token", 200, { ok: true }],
    ["a 2xx with an empty token", 200, { access_token: "" }],
    ["a 2xx with a non-text token", 200, { access_token: 12 }],
    ["a 2xx with JSON null", 200, "null"],
  ])("rejects the sign-in on %s", async (_name, status, body) => {
    await expect(
      requestToken(
        "http://s",
        "u",
        "p",
        fetchReplying(() => jsonReply(status, body)),
      ),
    ).rejects.toBeInstanceOf(LoginRejected);
  });

  it.each([
    ["a reply that is not JSON", () => jsonReply(200, "<html>"), SyntaxError],
    ["no connection", () => Promise.reject(new TypeError("Failed to fetch")), TypeError],
  ])("passes on the failure's own error for %s", async (_name, reply, type) => {
    await expect(requestToken("http://s", "u", "p", fetchReplying(reply))).rejects.toBeInstanceOf(type);
  });
});

describe("fetchAgreement", () => {
  it.each([
    ["an agreement", 200, { agreement: "<p>terms</p>" }, "<p>terms</p>"],
    ["a reply without agreement", 200, {}, ""],
    ["a 404", 404, { agreement: "<p>terms</p>" }, null],
  ])("gives back %s", async (_name, status, body, expected) => {
    expect(
      await fetchAgreement(
        "http://s",
        fetchReplying(() => jsonReply(status, body)),
      ),
    ).toBe(expected);
  });

  it.each([
    ["is not JSON", "terms"],
    ["holds an error instead", { error: "locked" }],
    ["has an agreement that is not a text", { agreement: 3 }],
  ])("fails on a reply that %s", async (_name, body) => {
    await expect(
      fetchAgreement(
        "http://s",
        fetchReplying(() => jsonReply(200, body)),
      ),
    ).rejects.toThrow();
  });
});

describe("probeServer", () => {
  it("does not ask when the URL is empty", async () => {
    const fetchImpl = fetchReplying(() => jsonReply(200, {}));
    expect(await probeServer("", 300, fetchImpl)).toBe(false);
    expect(fetchImpl).not.toHaveBeenCalled();
  });

  it.each([
    [
      "a 2xx, whatever its body",
      () => new Response(new ReadableStream({ start() {} }), { status: 200 }),
      true,
    ],
    ["a 500", () => jsonReply(500, {}), false],
    ["no connection", () => Promise.reject(new TypeError("Failed to fetch")), false],
    ["no reply in time", () => new Promise<Response>(() => {}), false],
  ])("answers for %s", async (_name, reply, expected) => {
    expect(await probeServer("http://s", 50, fetchReplying(reply))).toBe(expected);
  });
});
