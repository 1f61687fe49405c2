import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

type Listener = (event: string, payload: unknown) => void;

function installHost() {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const listeners: Listener[] = [];
  let nextEventId = 40;
  window.__QUERRIN_IPC__ = {
    invoke: vi.fn(async (cmd: string, args: object) => {
      calls.push({ cmd, args: args as Record<string, unknown> });
      if (cmd === "plugin:event|listen") return nextEventId++;
      if (cmd === "plugin:event|unlisten") return null;
      if (cmd === "exit_for_relaunch") return null;
      throw new Error(`Command ${cmd} not found`);
    }),
    onEvent: (listener: Listener) => listeners.push(listener),
  };
  const deliver = (event: string, payload: unknown) => listeners.forEach((l) => l(event, payload));
  return { calls, listeners, deliver };
}

describe("bridge", () => {
  beforeEach(() => vi.resetModules());
  afterEach(() => delete window.__QUERRIN_IPC__);

  it("rejects every call when the host is absent", async () => {
    const { invoke, listen } = await import("./bridge");
    await expect(invoke("exit_for_relaunch")).rejects.toThrow("bridge unavailable");
    await expect(listen("navigate", () => {})).rejects.toThrow("bridge unavailable");
  });

  it("passes the host's error text through", async () => {
    installHost();
    const { invoke } = await import("./bridge");
    await expect(invoke("EXIT_FOR_RELAUNCH")).rejects.toThrow("Command EXIT_FOR_RELAUNCH not found");
    await expect(invoke("exit_for_relaunch")).resolves.toBeNull();
  });

  it("delivers events only to handlers of that event until they unlisten", async () => {
    const host = installHost();
    const { listen } = await import("./bridge");
    const navigate: unknown[] = [];
    const select: unknown[] = [];
    const stopNavigate = await listen<string>("navigate", (e) => navigate.push([e.event, e.id, e.payload]));
    await listen("trigger-text-select", (e) => select.push(e.payload));

    host.deliver("navigate", "/search");
    host.deliver("trigger-text-select", "");
    expect(navigate).toEqual([["navigate", 40, "/search"]]);
    expect(select).toEqual([""]);
    expect(host.listeners).toHaveLength(1);

    const unlistens = () => host.calls.filter((c) => c.cmd === "plugin:event|unlisten");
    const unlistenNavigate = { cmd: "plugin:event|unlisten", args: { event: "navigate", eventId: 40 } };
    await stopNavigate();
    expect(unlistens()).toEqual([unlistenNavigate]);
    await stopNavigate();
    host.deliver("navigate", "/settings");
    expect(navigate).toHaveLength(1);
    expect(unlistens()).toEqual([unlistenNavigate]);
    expect(host.calls[0]).toEqual({
      cmd: "plugin:event|listen",
      args: { event: "navigate", target: { kind: "Any" }, handler: 1 },
    });
  });
});
