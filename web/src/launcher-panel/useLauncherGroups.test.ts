import { afterEach, describe, expect, it, vi } from "vitest";
import { computed } from "vue";
import { useLauncherGroups, type Notifier } from "./useLauncherGroups";
import type { WireGroup } from "./launcherModel";

/** A server whose POSTs finish only when the test says so, recording what each carried. */
function slowServer() {
  const posts: { body: { groups: WireGroup[] }; finish(ok: boolean): void }[] = [];
  let stored: WireGroup[] = [];
  let inFlight = 0;
  let maxInFlight = 0;
  return {
    posts,
    stored: () => stored,
    maxInFlight: () => maxInFlight,
    postList: (_baseUrl: string, body: { groups: WireGroup[] }, signal?: AbortSignal) =>
      new Promise<void>((resolve, reject) => {
        maxInFlight = Math.max(maxInFlight, ++inFlight);
        signal?.addEventListener("abort", () => {
          inFlight--;
          reject(signal.reason);
        });
        posts.push({
          body: structuredClone(body),
          finish(ok) {
            inFlight--;
            if (ok) {
              stored = body.groups;
              resolve();
            } else reject(new Error("HTTP 500"));
          },
        });
      }),
  };
}

function messages(): Notifier & { log: string[] } {
  const log: string[] = [];
  return {
    log,
    success: (t) => log.push(`success:${t}`),
    warning: (t) => log.push(`warning:${t}`),
    error: (t) => log.push(`error:${t}`),
  };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function panel(
  server: ReturnType<typeof slowServer>,
  notify = messages(),
  fetchList: () => Promise<unknown> = async () => ({ groups: [{ name: "G", items: [] }] }),
) {
  const launcher = useLauncherGroups({
    baseUrl: () => "http://server",
    text: (key) => key,
    notify,
    fetchList,
    postList: server.postList,
    saveTimeoutMs: 1000,
  });
  return { ...launcher, notify };
}

const rename = (p: ReturnType<typeof panel>, name: string) => {
  p.groups.value[0].name = name;
  return p.saveLauncherGroups();
};

describe("serialised whole-list saves", () => {
  it("sends a burst of changes as one later POST of the last list, one POST at a time", async () => {
    const server = slowServer();
    const p = panel(server);
    await p.loadLauncherGroups();

    const first = rename(p, "one");
    const later = ["two", "three", "four"].map((name) => rename(p, name));
    await flush();
    expect(server.posts.map((post) => post.body.groups[0].name)).toEqual(["one"]);

    server.posts[0].finish(true);
    expect(await first).toBe(true);
    await flush();
    expect(server.posts.map((post) => post.body.groups[0].name)).toEqual(["one", "four"]);

    server.posts[1].finish(true);
    expect(await Promise.all(later)).toEqual([true, true, true]);
    await p.whenSaved();
    expect(server.stored()).toEqual([{ name: "four", items: [] }]);
    expect(server.maxInFlight()).toBe(1);
  });

  it("still sends the waiting list when the POST before it fails, and says so once", async () => {
    const server = slowServer();
    const p = panel(server);
    await p.loadLauncherGroups();

    const first = rename(p, "one");
    const second = rename(p, "two");
    await flush();
    server.posts[0].finish(false);
    expect(await first).toBe(false);
    await flush();
    server.posts[1].finish(true);
    expect(await second).toBe(true);
    expect(server.stored()).toEqual([{ name: "two", items: [] }]);
    expect(p.notify.log).toEqual(["error:syncFailed"]);
  });

  it("sends right away again once nothing is in flight", async () => {
    const server = slowServer();
    const p = panel(server);
    await p.loadLauncherGroups();

    const first = rename(p, "one");
    await flush();
    server.posts[0].finish(true);
    await first;
    const second = rename(p, "two");
    await flush();
    expect(server.posts).toHaveLength(2);
    server.posts[1].finish(true);
    expect(await second).toBe(true);
  });
});

describe("loading the working copy", () => {
  const failures: [string, () => Promise<unknown>][] = [
    ["a failed call", () => Promise.reject(new TypeError("Failed to fetch"))],
    ["a malformed reply", async () => ({ groups: [{ name: "G", items: [1] }] })],
  ];
  it.each(failures)("keeps the working copy on %s and shows the load failure", async (_n, fetchList) => {
    const notify = messages();
    let reply: () => Promise<unknown> = async () => ({ groups: [{ name: "kept", items: ["C:\\a"] }] });
    const launcher = useLauncherGroups({
      baseUrl: () => "http://server",
      text: (key) => key,
      notify,
      fetchList: () => reply(),
    });
    await launcher.loadLauncherGroups();
    const before = launcher.groups.value;
    reply = fetchList;
    expect(await launcher.loadLauncherGroups()).toBe(false);
    expect(launcher.groups.value).toBe(before);
    expect(notify.log).toEqual(["error:loadFailed"]);
  });

  it("does not let a reply undo a change made while it was under way", async () => {
    const server = slowServer();
    let answer: (reply: unknown) => void = () => {};
    const launcher = useLauncherGroups({
      baseUrl: () => "http://server",
      text: (key) => key,
      notify: messages(),
      fetchList: () => new Promise((resolve) => (answer = resolve)),
      postList: server.postList,
    });
    const first = launcher.loadLauncherGroups();
    await flush();
    answer({ groups: [{ name: "first", items: [] }] });
    await first;
    const loading = launcher.loadLauncherGroups();
    await flush();
    launcher.groups.value.push({ id: "new", name: "typed meanwhile", items: [] });
    const saving = launcher.saveLauncherGroups();
    answer({ groups: [{ name: "older", items: [] }] });
    expect(await loading).toBe(true);
    expect(launcher.groups.value.map((g) => g.name)).toEqual(["first", "typed meanwhile"]);
    server.posts[0].finish(true);
    await saving;
  });

  it("sends nothing and says nothing without a base URL", async () => {
    const notify = messages();
    let calls = 0;
    const launcher = useLauncherGroups({
      baseUrl: () => "",
      text: (key) => key,
      notify,
      fetchList: async () => (calls++, {}),
      postList: async () => void calls++,
    });
    expect(await launcher.loadLauncherGroups()).toBe(false);
    expect(await launcher.saveLauncherGroups()).toBe(false);
    await launcher.refreshLauncherIcons();
    expect(calls).toBe(0);
    expect(notify.log).toEqual([]);
  });

  it("refreshes only the icons, keeping ids and the icons of paths the reply lacks", async () => {
    let reply: unknown = {
      groups: [{ name: "G", items: ["C:\\a", "C:\\b"] }],
      icons: { "C:\\b": { icon_base64: "b1" } },
    };
    const launcher = useLauncherGroups({
      baseUrl: () => "http://server",
      text: (key) => key,
      notify: messages(),
      fetchList: async () => reply,
    });
    await launcher.loadLauncherGroups();
    const ids = launcher.groups.value[0].items.map((i) => i.id);
    // What the tiles draw sees the new icons.
    const drawn = computed(() => launcher.groups.value[0].items.map((i) => i.icon));
    expect(drawn.value).toEqual([null, "data:image/png;base64,b1"]);
    reply = { groups: [], icons: { "C:\\a": { icon_base64: "a2" } } };
    await launcher.refreshLauncherIcons();
    expect(launcher.groups.value[0].items.map((i) => i.id)).toEqual(ids);
    expect(drawn.value).toEqual(["data:image/png;base64,a2", "data:image/png;base64,b1"]);
  });
});

describe("saves that never lose an edit", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it("refuses to save a list that no load has shown, until a load succeeds", async () => {
    const server = slowServer();
    let reply: () => Promise<unknown> = () => Promise.reject(new TypeError("Failed to fetch"));
    const p = panel(server, messages(), () => reply());
    expect(await p.loadLauncherGroups()).toBe(false);
    expect([p.loaded.value, p.loadFailed.value]).toEqual([false, true]);
    p.groups.value.push({ id: "typed", name: "typed before any load", items: [] });
    expect(await p.saveLauncherGroups()).toBe(false);
    expect(server.posts).toHaveLength(0);

    reply = async () => ({ groups: [{ name: "server's", items: ["C:\\a"] }] });
    expect(await p.loadLauncherGroups()).toBe(true);
    expect([p.loaded.value, p.loadFailed.value]).toEqual([true, false]);
    expect(p.groups.value.map((g) => g.name)).toEqual(["server's"]);
    const saving = p.saveLauncherGroups();
    await flush();
    expect(server.posts.map((post) => post.body.groups)).toEqual([[{ name: "server's", items: ["C:\\a"] }]]);
    server.posts[0].finish(true);
    expect(await saving).toBe(true);
  });

  it("fails a save left without a reply at the bound; the waiting save carries the latest list", async () => {
    vi.useFakeTimers();
    const server = slowServer();
    const p = panel(server);
    await p.loadLauncherGroups();
    const stalled = rename(p, "one");
    const later = [rename(p, "two"), rename(p, "three")];
    await vi.advanceTimersByTimeAsync(999);
    expect(server.posts).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await stalled).toBe(false);
    expect(p.notify.log).toEqual(["error:syncFailed"]);
    expect(server.posts.map((post) => post.body.groups[0].name)).toEqual(["one", "three"]);
    server.posts[1].finish(true);
    expect(await Promise.all(later)).toEqual([true, true]);
    expect(server.stored()).toEqual([{ name: "three", items: [] }]);
  });

  it("reads the list back only after every save, also another view's, has settled", async () => {
    const server = slowServer();
    const leftView = panel(server);
    await leftView.loadLauncherGroups();
    const pending = rename(leftView, "sent by the view that was left");
    let reads = 0;
    const nextView = panel(server, messages(), async () => {
      reads++;
      return { groups: server.stored() };
    });
    const loading = nextView.loadLauncherGroups();
    await flush();
    expect(reads).toBe(0);
    server.posts[0].finish(true);
    await pending;
    expect(await loading).toBe(true);
    expect(reads).toBe(1);
    expect(nextView.groups.value.map((g) => g.name)).toEqual(["sent by the view that was left"]);
  });

  it("keeps edits whose save failed when a reload brings the older list", async () => {
    const server = slowServer();
    const p = panel(server);
    await p.loadLauncherGroups();
    const failing = rename(p, "not yet on the server");
    await flush();
    server.posts[0].finish(false);
    await failing;
    expect(await p.loadLauncherGroups()).toBe(true);
    expect(p.groups.value.map((g) => g.name)).toEqual(["not yet on the server"]);
  });
});
