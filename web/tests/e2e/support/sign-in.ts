// Helpers for the sign-in and port-scan specs: a record of every toast the page showed (toasts
// vanish after a few seconds, so tests read the record instead of the screen) and a free port.
import { createServer } from "node:net";
import type { Page } from "@playwright/test";

export interface Toast {
  type: string;
  text: string;
}

/** Installs, before the page's own scripts, an observer that records each toast as it appears. */
export async function recordToasts(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const seen: { type: string; text: string }[] = [];
    Object.defineProperty(window, "__toasts", { value: seen });
    new MutationObserver((mutations) => {
      for (const mutation of mutations) {
        for (const node of mutation.addedNodes) {
          if (!(node instanceof HTMLElement) || !node.classList.contains("el-message")) continue;
          const type = [...node.classList].find((name) => name.startsWith("el-message--"))?.slice(12) ?? "";
          seen.push({ type, text: node.querySelector(".el-message__content")?.textContent?.trim() ?? "" });
        }
      }
    }).observe(document, { childList: true, subtree: true });
  });
}

export function toasts(page: Page): Promise<Toast[]> {
  return page.evaluate(() => [...((window as unknown as { __toasts?: Toast[] }).__toasts ?? [])]);
}

/** A loopback port nobody listens on (it was free a moment ago). */
export async function closedPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  await new Promise((resolve) => server.close(resolve));
  return port;
}
