import { flushPromises } from "@vue/test-utils";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { agreementKey, useAgreement } from "./useAgreement";

type Reply = { resolve: (html: string | null) => void; reject: (error: Error) => void };

function setup(initialUrl = "http://localhost:80") {
  const field = { url: initialUrl };
  const replies = new Map<string, Reply[]>();
  const fetchAgreement = vi.fn(
    (url: string) =>
      new Promise<string | null>((resolve, reject) => {
        replies.set(url, [...(replies.get(url) ?? []), { resolve, reject }]);
      }),
  );
  const warn = vi.fn();
  const success = vi.fn();
  const agreement = useAgreement({
    currentUrl: () => field.url,
    t: (key) => key,
    warn,
    success,
    fetchAgreement,
  });
  const reply = async (url: string, html: string | null | Error) => {
    const pending = replies.get(url)?.shift();
    if (!pending) throw new Error(`no agreement request for ${url}`);
    if (html instanceof Error) pending.reject(html);
    else pending.resolve(html);
    await flushPromises();
  };
  return { field, agreement, fetchAgreement, warn, success, reply };
}

beforeEach(() => localStorage.clear());

describe("the agreement dialog", () => {
  it("shows the cleaned agreement and stores the acceptance under the URL it was fetched for", async () => {
    const { agreement, reply, success } = setup();
    const checked = agreement.checkAgreement();
    expect(agreement.agreementLoading.value).toBe(true);
    await reply("http://localhost:80", "<p>Terms</p><script>x()</script>");
    await checked;
    expect(agreement.showAgreement.value).toBe(true);
    expect(agreement.agreementLoading.value).toBe(false);
    expect(agreement.agreementContent.value).toBe("<p>Terms</p>");
    agreement.acceptAgreement();
    expect(localStorage.getItem(agreementKey("http://localhost:80"))).toBe("true");
    expect(agreement.showAgreement.value).toBe(false);
    expect(success).toHaveBeenCalledWith("login.agreementAccepted");
  });

  it.each([
    ["the same text", "http://localhost:80", false],
    ["a trailing slash", "http://localhost:80/", true],
    ["the numeric loopback address", "http://127.0.0.1:80", true],
  ])("after acceptance, asks again for %s: %s", async (_name, url, asks) => {
    localStorage.setItem(agreementKey("http://localhost:80"), "true");
    const { agreement, fetchAgreement } = setup(url);
    void agreement.checkAgreement();
    expect(fetchAgreement).toHaveBeenCalledTimes(asks ? 1 : 0);
  });

  it("counts any non-empty stored value as accepted", () => {
    localStorage.setItem(agreementKey("http://s"), "yes");
    const { agreement, fetchAgreement } = setup("http://s");
    void agreement.checkAgreement();
    expect(fetchAgreement).not.toHaveBeenCalled();
  });

  it("opens an empty dialog for a reply without agreement", async () => {
    const { agreement, reply } = setup();
    void agreement.checkAgreement();
    await reply("http://localhost:80", "");
    expect(agreement.showAgreement.value).toBe(true);
    expect(agreement.agreementContent.value).toBe("");
  });

  it("shows nothing and says nothing when the server has no agreement to offer", async () => {
    const { agreement, reply, warn } = setup();
    void agreement.checkAgreement();
    await reply("http://localhost:80", null);
    expect(agreement.showAgreement.value).toBe(false);
    expect(warn).not.toHaveBeenCalled();
  });

  it("warns when the agreement cannot be loaded", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { agreement, reply, warn } = setup();
    void agreement.checkAgreement();
    await reply("http://localhost:80", new TypeError("Failed to fetch"));
    expect(agreement.showAgreement.value).toBe(false);
    expect(warn).toHaveBeenCalledWith("login.agreementLoadFailed");
  });

  it("does not ask without a URL", () => {
    const { agreement, fetchAgreement } = setup("");
    void agreement.checkAgreement();
    expect(fetchAgreement).not.toHaveBeenCalled();
  });

  it("drops a reply for a URL no longer in the field", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { field, agreement, reply, warn } = setup("http://a");
    void agreement.checkAgreement();
    field.url = "http://b";
    void agreement.checkAgreement();
    await reply("http://a", "<p>A</p>");
    expect(agreement.showAgreement.value).toBe(false);
    await reply("http://b", "<p>B</p>");
    expect(agreement.agreementContent.value).toBe("<p>B</p>");
    agreement.acceptAgreement();
    expect(localStorage.getItem(agreementKey("http://b"))).toBe("true");
    expect(localStorage.getItem(agreementKey("http://a"))).toBeNull();
    expect(warn).not.toHaveBeenCalled();
  });

  it("keeps quiet about a failure for a URL no longer in the field", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { field, agreement, reply, warn } = setup("http://a");
    void agreement.checkAgreement();
    field.url = "http://b";
    await reply("http://a", new TypeError("Failed to fetch"));
    expect(warn).not.toHaveBeenCalled();
  });

  it("stores under the URL that was shown even when the field now holds another text", async () => {
    const { field, agreement, reply } = setup("http://a");
    void agreement.checkAgreement();
    await reply("http://a", "<p>A</p>");
    field.url = "http://a/";
    agreement.acceptAgreement();
    expect(localStorage.getItem(agreementKey("http://a"))).toBe("true");
    expect(localStorage.getItem(agreementKey("http://a/"))).toBeNull();
  });

  it("fetches once for checks that overlap", async () => {
    const { agreement, fetchAgreement, reply } = setup();
    const first = agreement.checkAgreement();
    const second = agreement.checkAgreement();
    await reply("http://localhost:80", "<p>T</p>");
    await Promise.all([first, second]);
    void agreement.checkAgreement();
    expect(fetchAgreement).toHaveBeenCalledTimes(1);
  });
});

describe("before a sign-in", () => {
  it("waits until the agreement has been accepted", async () => {
    const { agreement, reply } = setup();
    let settled = false;
    void agreement.agreementSettled().then(() => (settled = true));
    await reply("http://localhost:80", "<p>T</p>");
    expect(agreement.showAgreement.value).toBe(true);
    expect(settled).toBe(false);
    agreement.acceptAgreement();
    await flushPromises();
    expect(settled).toBe(true);
  });

  it.each([
    ["already accepted", "accepted"],
    ["without an agreement", null],
    ["when loading fails", new Error("Failed to fetch")],
  ] as const)("goes ahead %s", async (_name, outcome) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { agreement, reply } = setup();
    if (outcome === "accepted") localStorage.setItem(agreementKey("http://localhost:80"), "true");
    const settled = agreement.agreementSettled();
    if (outcome !== "accepted") await reply("http://localhost:80", outcome);
    await expect(settled).resolves.toBeUndefined();
    expect(agreement.showAgreement.value).toBe(false);
  });
});
