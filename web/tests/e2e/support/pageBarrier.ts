// Negative checks ("nothing more was sent or drawn") are made only once the page has had the point
// at which it would have done it, never after a fixed sleep, which a fault acting late outlasts.
import type { Page } from "@playwright/test";
import type { FakeServer } from "../../fake-server/server";

let barriers = 0;

/**
 * Resolves once a request the page sends now has been answered by the fake server. A request the
 * page had sent before goes out before it, and a reply the page had received before has been handed
 * to its script by then; one task later the page holds whatever that reply drew.
 */
export async function afterPageRequests(page: Page, fake: FakeServer): Promise<void> {
  const url = `${fake.url}/__barrier/${++barriers}`;
  await page.evaluate(async (address) => {
    await fetch(address).catch(() => undefined);
    // A task outside the page's timers and frames, which a test may have paused.
    await new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(0);
    });
  }, url);
}
