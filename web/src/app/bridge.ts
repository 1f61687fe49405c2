// The page's only way to reach the host. The host injects `window.__QUERRIN_IPC__` at document start
// (top frame of the main window only); in a plain browser it is absent and every call rejects.

export interface HostEvent<T> {
  event: string;
  id: number;
  payload: T;
}

interface HostIpc {
  invoke(cmd: string, args: object): Promise<unknown>;
  onEvent(listener: (event: string, payload: unknown) => void): void;
}

type Handler = (event: HostEvent<unknown>) => void;

declare global {
  interface Window {
    __QUERRIN_IPC__?: HostIpc;
  }
}

let nextHandlerId = 1;
const handlers = new Map<number, { event: string; eventId: number; handler: Handler }>();
let dispatcherInstalled = false;

function ipc(): HostIpc {
  const found = window.__QUERRIN_IPC__;
  if (!found) throw new Error("bridge unavailable");
  return found;
}

function installDispatcher(host: HostIpc): void {
  if (dispatcherInstalled) return;
  dispatcherInstalled = true;
  host.onEvent((event, payload) => {
    for (const entry of [...handlers.values()]) {
      if (entry.event === event) entry.handler({ event, id: entry.eventId, payload });
    }
  });
}

export async function invoke<T = unknown>(cmd: string, args: object = {}): Promise<T> {
  return (await ipc().invoke(cmd, args)) as T;
}

export async function listen<T = unknown>(
  event: string,
  handler: (event: HostEvent<T>) => void,
): Promise<() => Promise<void>> {
  const host = ipc();
  installDispatcher(host);
  const handlerId = nextHandlerId++;
  const eventId = await invoke<number>("plugin:event|listen", {
    event,
    target: { kind: "Any" },
    handler: handlerId,
  });
  handlers.set(handlerId, { event, eventId, handler: handler as Handler });
  return async () => {
    if (!handlers.delete(handlerId)) return;
    await invoke("plugin:event|unlisten", { event, eventId });
  };
}
