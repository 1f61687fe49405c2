import { describe, expect, it, vi } from "vitest";
import {
  readServerHistoryEntry,
  SERVER_HISTORY_KEY,
  useServerHistory,
  type ServerHistoryEntry,
} from "./serverHistory";

function makeHistory(stored?: string, failWrites = false) {
  const items = new Map<string, string>();
  if (stored !== undefined) items.set(SERVER_HISTORY_KEY, stored);
  let clock = 1_700_000_000_000;
  const log = vi.fn();
  const notSaved = vi.fn();
  const history = useServerHistory({
    notSaved,
    storage: {
      getItem: (key) => items.get(key) ?? null,
      setItem: (key, value) => {
        if (failWrites) throw new Error("quota");
        items.set(key, value);
      },
    },
    now: () => clock++,
    random: () => 0.123456789,
    log,
  });
  history.loadHistory();
  const saved = () => JSON.parse(items.get(SERVER_HISTORY_KEY) ?? "null");
  return { history, saved, log, notSaved };
}

const names = (entries: { name: string }[]) => entries.map((entry) => entry.name);
const entry: ServerHistoryEntry = {
  id: "1_a",
  name: "office",
  base_url: "http://office:80",
  protocol: 1,
  username: "admin",
  timestamp: 1_700_000_000_000,
};

describe("useServerHistory", () => {
  it("puts each new server first and keeps the newest 20", () => {
    const { history, saved } = makeHistory();
    for (let i = 1; i <= 21; i++) history.addToHistory({ name: `s${i}`, base_url: `http://s${i}` });
    expect(history.histories.value).toHaveLength(20);
    expect(names(history.histories.value).slice(0, 3)).toEqual(["s21", "s20", "s19"]);
    expect(names(history.histories.value).at(-1)).toBe("s2");
    expect(names(saved())).toEqual(names(history.histories.value));
  });

  it("moves a server entered again to the top with its new protocol and user", () => {
    const { history } = makeHistory();
    history.addToHistory({ name: "a", base_url: "http://a", protocol: 1, username: "u1" });
    history.addToHistory({ name: "b", base_url: "http://b" });
    history.addToHistory({ name: "a", base_url: "http://a", protocol: 2, username: "u2" });
    history.addToHistory({ name: "a", base_url: "http://other" });
    expect(history.histories.value.map((e) => [e.name, e.base_url, e.protocol, e.username])).toEqual([
      ["a", "http://other", 3, ""],
      ["a", "http://a", 2, "u2"],
      ["b", "http://b", 3, ""],
    ]);
  });

  it.each([
    ["no name", { name: "", base_url: "http://a" }],
    ["no address", { name: "a", base_url: "" }],
  ])("ignores an entry with %s", (_name, entry) => {
    const { history, saved } = makeHistory();
    history.addToHistory(entry);
    expect(history.histories.value).toEqual([]);
    expect(saved()).toBeNull();
  });

  it("never keeps a password, neither given nor stored", () => {
    const stored = JSON.stringify([
      {
        id: "1_a",
        name: "old",
        base_url: "http://old",
        protocol: 3,
        username: "u",
        timestamp: 1,
        password: "p",
      },
    ]);
    const { history, saved } = makeHistory(stored);
    history.addToHistory({ name: "new", base_url: "http://new", password: "secret" } as never);
    expect(JSON.stringify(saved())).not.toMatch(/password|secret|"p"/);
    expect(history.histories.value[0]).toEqual({
      id: "1700000000000_4fzzzxjyl",
      name: "new",
      base_url: "http://new",
      protocol: 3,
      username: "",
      timestamp: 1700000000001,
    });
  });

  it("deletes one entry by id and clears all", () => {
    const { history, saved } = makeHistory();
    history.addToHistory({ name: "a", base_url: "http://a" });
    history.addToHistory({ name: "b", base_url: "http://b" });
    history.deleteHistory("no such id");
    history.deleteHistory(history.histories.value[1].id);
    expect(names(saved())).toEqual(["b"]);
    history.clearHistory();
    expect(saved()).toEqual([]);
  });

  it.each([
    ["text that does not parse", "{oops", true],
    ["a value that is not a list", '{"a":1}', false],
  ])("reads %s as an empty history", (_name, stored, logged) => {
    const { history, log } = makeHistory(stored);
    expect(history.histories.value).toEqual([]);
    expect(log.mock.calls.map((call) => call[0])).toEqual(logged ? ["Failed to load server history:"] : []);
  });

  it("reports a refused write, tells the user, and keeps the list as stored", () => {
    const { history, log, notSaved } = makeHistory(JSON.stringify([entry]), true);
    history.addToHistory({ name: "a", base_url: "http://a" });
    history.clearHistory();
    expect(history.histories.value).toEqual([entry]);
    expect(log).toHaveBeenCalledWith("Failed to save server history:", expect.any(Error));
    expect(notSaved).toHaveBeenCalledTimes(2);
  });

  it.each<[string, Record<string, unknown>, Partial<ServerHistoryEntry>]>([
    ["a protocol of the wrong type", { protocol: "https" }, { protocol: 3 }],
    ["no user name", { username: undefined }, { username: "" }],
    ["a user name that is a number", { username: 5 }, { username: "" }],
    ["a time of the wrong type", { timestamp: "now" }, { timestamp: 0 }],
    ["a password and a field it does not know", { password: "secret", constructor: 1 }, {}],
  ])("reads an entry with %s", (_label, change, expected) => {
    const { history } = makeHistory(JSON.stringify([{ ...entry, ...change }]));
    expect(history.histories.value).toEqual([{ ...entry, ...expected }]);
    expect(readServerHistoryEntry(history.histories.value[0])).toEqual(history.histories.value[0]);
  });

  it.each([
    ["a number", 5],
    ["a text", "http://a"],
    ["no name", { ...entry, name: "" }],
    ["an address of the wrong type", { ...entry, base_url: 8080 }],
    ["no id", { ...entry, id: undefined }],
  ])("leaves out an entry that is %s", (_label, value) => {
    expect(readServerHistoryEntry(value)).toBeNull();
  });
});
