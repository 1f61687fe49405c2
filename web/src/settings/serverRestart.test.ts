import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CALL_TIMEOUT_MS } from "@/app/api";
import { closeHostForRelaunch, HOST_EXIT_DELAY_MS, requestServerRestart, type Invoke } from "./serverRestart";

/** A relaunch request whose reply the test hands over when it wants. */
function pendingSend() {
  let settle!: { resolve: (r: Response) => void; reject: (e: Error) => void };
  const calls: { url: string; init: RequestInit }[] = [];
  const send = vi.fn((url: string, init: RequestInit) => {
    calls.push({ url, init });
    return new Promise<Response>((resolve, reject) => (settle = { resolve, reject }));
  });
  return { send, calls, settle: () => settle };
}

function recordingBridge(refused: string[] = []) {
  const invoked: { cmd: string; args?: object }[] = [];
  const invoke: Invoke = (cmd, args) => {
    invoked.push({ cmd, args });
    return refused.includes(cmd)
      ? Promise.reject(new Error(`Command ${cmd} not allowed by ACL`))
      : Promise.resolve(null);
  };
  return { invoke, invoked };
}

describe("requestServerRestart", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("sends a keep-alive GET with the given token and exits the host 150 ms after sending, reply or not", async () => {
    const { send, calls, settle } = pendingSend();
    const bridge = recordingBridge();
    const onInitiated = vi.fn();
    const done = requestServerRestart({
      baseUrl: "http://srv:80",
      token: "tok",
      onInitiated,
      send,
      invoke: bridge.invoke,
    });

    expect(calls).toEqual([
      {
        url: "http://srv:80/api/relaunch",
        init: { method: "GET", headers: { Authorization: "tok" }, keepalive: true },
      },
    ]);
    await vi.advanceTimersByTimeAsync(HOST_EXIT_DELAY_MS - 1);
    expect(bridge.invoked).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.invoked.map((c) => c.cmd)).toEqual(["exit_for_relaunch"]);

    let settled = false;
    void done.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(1000);
    expect(settled).toBe(false);
    settle().resolve(new Response("{}", { status: 200 }));
    await done;
    expect(onInitiated).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["a 2xx reply", () => new Response("{}", { status: 202 }), 1],
    ["a 500 reply", () => new Response("{}", { status: 500 }), 0],
    ["a 401 reply", () => new Response("{}", { status: 401 }), 0],
    ["no connection", () => new TypeError("Failed to fetch"), 0],
  ])("after %s reports the start only for 2xx and never throws", async (_name, outcome, toasts) => {
    const { send, settle } = pendingSend();
    const onInitiated = vi.fn();
    const done = requestServerRestart({
      baseUrl: "b",
      token: "t",
      onInitiated,
      send,
      invoke: recordingBridge().invoke,
    });
    const result = outcome();
    if (result instanceof Response) settle().resolve(result);
    else settle().reject(result);
    await expect(done).resolves.toBeUndefined();
    expect(onInitiated).toHaveBeenCalledTimes(toasts);
  });

  it("stops waiting for a reply after the call bound, so that what follows it runs", async () => {
    const { send, settle } = pendingSend();
    const onInitiated = vi.fn();
    let settled = false;
    void requestServerRestart({
      baseUrl: "b",
      token: "t",
      onInitiated,
      send,
      invoke: recordingBridge().invoke,
    }).then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(CALL_TIMEOUT_MS - 1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
    settle().resolve(new Response("{}", { status: 200 }));
    await vi.advanceTimersByTimeAsync(0);
    expect(onInitiated).not.toHaveBeenCalled();
  });

  it("a reply that comes before the timer still leaves the host exit scheduled", async () => {
    const { send, settle } = pendingSend();
    const bridge = recordingBridge();
    const done = requestServerRestart({
      baseUrl: "b",
      token: "t",
      onInitiated: () => {},
      send,
      invoke: bridge.invoke,
    });
    settle().resolve(new Response("{}", { status: 200 }));
    await done;
    expect(bridge.invoked).toEqual([]);
    await vi.advanceTimersByTimeAsync(HOST_EXIT_DELAY_MS);
    expect(bridge.invoked.map((c) => c.cmd)).toEqual(["exit_for_relaunch"]);
  });
});

describe("closeHostForRelaunch", () => {
  it("stops after a successful exit command", async () => {
    const bridge = recordingBridge();
    await closeHostForRelaunch(bridge.invoke);
    expect(bridge.invoked).toEqual([{ cmd: "exit_for_relaunch", args: undefined }]);
  });

  it("falls back to destroying the window, and swallows that refusal too", async () => {
    const bridge = recordingBridge(["exit_for_relaunch", "plugin:window|destroy"]);
    await expect(closeHostForRelaunch(bridge.invoke)).resolves.toBeUndefined();
    expect(bridge.invoked).toEqual([
      { cmd: "exit_for_relaunch", args: undefined },
      { cmd: "plugin:window|destroy", args: { label: "main" } },
    ]);
  });

  it("does nothing visible without a host", async () => {
    const invoke: Invoke = () => Promise.reject(new Error("bridge unavailable"));
    await expect(closeHostForRelaunch(invoke)).resolves.toBeUndefined();
  });
});
