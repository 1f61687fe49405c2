import { describe, expect, it } from "vitest";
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
    postList: (_baseUrl: string, body: { groups: WireGroup[] }) =>
      new Promise<void>((resolve, reject) => {
        maxInFlight = Math.max(maxInFlight, ++inFlight);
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

function panel(server: ReturnType<typeof slowServer>, notify = messages()) {
  const launcher = useLauncherGroups({
    baseUrl: () => "http://server",
    text: (key) => key,
    notify,
    fetchList: async () => ({ groups: [{ name: "G", items: [] }] }),
    postList: server.postList,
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
    const loading = launcher.loadLauncherGroups();
    launcher.groups.value.push({ id: "new", name: "typed meanwhile", items: [] });
    void launcher.saveLauncherGroups();
    answer({ groups: [{ name: "older", items: [] }] });
    expect(await loading).toBe(true);
    expect(launcher.groups.value.map((g) => g.name)).toEqual(["typed meanwhile"]);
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
    reply = { groups: [], icons: { "C:\\a": { icon_base64: "a2" } } };
    await launcher.refreshLauncherIcons();
    const items = launcher.groups.value[0].items;
    expect(items.map((i) => i.id)).toEqual(ids);
    expect(items.map((i) => i.icon)).toEqual(["data:image/png;base64,a2", "data:image/png;base64,b1"]);
  });
});
