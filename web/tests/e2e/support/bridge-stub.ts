// Stands in for the host in browser tests: defines `window.__QUERRIN_IPC__` as the host's injected
// script does, answers the page's commands from the test process (so answers survive page reloads and
// can be changed mid-test), records every invocation and delivers host events on request.
import type { BrowserContext, Page } from "@playwright/test";

export interface Invocation {
  cmd: string;
  args: Record<string, unknown>;
}

type Answer = (args: Record<string, unknown>) => unknown;

const INVOKE_BINDING = "__querrinStubInvoke";

/** Runs in the page at document start, before any of the page's own scripts. */
function installIpc(binding: string): void {
  const listeners: ((event: string, payload: unknown) => void)[] = [];
  // Event names whose registration has completed, as seen from the page.
  const listening: string[] = [];
  type Reply = { ok: true; value: unknown } | { ok: false; error: string };
  const call = (window as unknown as Record<string, (cmd: string, args: object) => Promise<Reply>>)[binding];
  const ipc = Object.freeze({
    invoke(cmd: string, args: object): Promise<unknown> {
      return call(cmd, args).then((reply) => {
        if (!reply.ok) throw new Error(reply.error);
        // A macrotask later the caller's own continuation (which stores the handler) has run.
        if (cmd === "plugin:event|listen") {
          setTimeout(() => listening.push(String((args as { event?: unknown }).event)), 0);
        }
        return reply.value;
      });
    },
    onEvent(listener: (event: string, payload: unknown) => void): void {
      listeners.push(listener);
    },
    deliver(event: string, payload: unknown): void {
      for (const listener of [...listeners]) listener(event, payload);
    },
  });
  Object.defineProperty(window, "__QUERRIN_IPC__", { value: ipc, writable: false, configurable: false });
  Object.defineProperty(window, "__QUERRIN_STUB__", { value: Object.freeze({ listening }) });
}

export class BridgeStub {
  readonly invocations: Invocation[] = [];
  private answers = new Map<string, Answer>();
  private nextEventId = 1;

  constructor() {
    this.answer("plugin:event|listen", () => this.nextEventId++);
    this.answer("plugin:event|unlisten", () => null);
    this.answer("exit_for_relaunch", () => null);
  }

  /** Installs the stub into every page of the context, including pages reloaded later. */
  async install(context: BrowserContext): Promise<void> {
    await context.exposeBinding(
      INVOKE_BINDING,
      async (_source, cmd: string, args: Record<string, unknown>) => {
        this.invocations.push({ cmd, args });
        const answer = this.answers.get(cmd);
        if (!answer) return { ok: false, error: `Command ${cmd} not found` };
        try {
          return { ok: true, value: (await answer(args)) ?? null };
        } catch (error) {
          return { ok: false, error: error instanceof Error ? error.message : String(error) };
        }
      },
    );
    await context.addInitScript(installIpc, INVOKE_BINDING);
  }

  /** Answers `cmd` with what `answer` returns; a thrown error becomes the rejection's message. */
  answer(cmd: string, answer: Answer): void {
    this.answers.set(cmd, answer);
  }

  /** Makes `cmd` fail the way the host's access check does. */
  refuse(cmd: string, message = `Command ${cmd} not allowed by ACL`): void {
    this.answer(cmd, () => {
      throw new Error(message);
    });
  }

  invocationsOf(cmd: string): Invocation[] {
    return this.invocations.filter((invocation) => invocation.cmd === cmd);
  }

  /** Event names registered through "plugin:event|listen", in order. */
  listenedEvents(): string[] {
    return this.invocationsOf("plugin:event|listen").map((invocation) => String(invocation.args.event));
  }

  /** Waits until the page has completed `count` registrations for `event` (since its last load). */
  async waitForListening(page: Page, event: string, count = 1): Promise<void> {
    await page.waitForFunction(
      ([name, wanted]) =>
        (
          (window as unknown as { __QUERRIN_STUB__?: { listening: string[] } }).__QUERRIN_STUB__?.listening ??
          []
        ).filter((e) => e === name).length >= wanted,
      [event, count] as const,
    );
  }

  /** Delivers a host event to the page, as the host does. */
  async emit(page: Page, event: string, payload: unknown): Promise<void> {
    await page.evaluate(
      ([name, value]) =>
        (
          window as unknown as { __QUERRIN_IPC__: { deliver(e: string, p: unknown): void } }
        ).__QUERRIN_IPC__.deliver(name, value),
      [event, payload] as const,
    );
  }
}
