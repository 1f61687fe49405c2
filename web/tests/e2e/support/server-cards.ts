// Helpers for the remote-server and mount cards' specs: the cards, their dialogs, Element Plus selects
// and the recorded toasts.
import type { Page } from "@playwright/test";
import { remoteServerState } from "../../fake-server/endpoints/remote-servers";
import type { FakeServer } from "../../fake-server/server";
import { expect } from "./fixtures";
import { toasts } from "./sign-in";

export const SIGNED_IN_EN = { signedIn: true, storage: { locale: "en" } };

export const card = (page: Page, name: "remote-servers" | "mount-servers") =>
  page.locator(`[data-card="${name}"]`);
export const dialog = (page: Page, className: string) => page.locator(`.${className}`);
export const shownServers = (page: Page, name: "remote-servers" | "mount-servers") =>
  card(page, name).locator(".servers-item");

/** Each listed server as "name | detail line | detail line". */
export function serverTexts(page: Page, name: "remote-servers" | "mount-servers"): Promise<string[]> {
  return shownServers(page, name).evaluateAll((items) =>
    items.map((item) =>
      [item.querySelector(".server-detail-label"), ...item.querySelectorAll(".server-detail-line")]
        .map((part) => part?.textContent?.trim())
        .join(" | "),
    ),
  );
}

export async function toastTexts(page: Page): Promise<string[]> {
  return (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`);
}

export async function lastToast(page: Page, expected: string): Promise<void> {
  await expect.poll(async () => (await toastTexts(page)).at(-1)).toBe(expected);
}

/** Chooses `option` in the Element Plus select inside `scope`. */
export async function choose(page: Page, select: ReturnType<Page["locator"]>, option: string): Promise<void> {
  await select.click();
  const open = page.locator(".el-select__popper:visible");
  await expect(open).toHaveCount(1);
  await open.locator(".el-select-dropdown__item", { hasText: option }).first().click();
  // The next select's list must not be mistaken for this one while it fades out.
  await expect(open).toHaveCount(0);
}

/** Remote servers the fake server holds sign-ins to, in order. */
export function holdRemotes(fake: FakeServer, names: string[]): void {
  const { remotes } = remoteServerState(fake.state);
  names.forEach((name, index) =>
    remotes.set(name, { base_url: `https://${index}.example:8443`, protocol: 3, username: "admin" }),
  );
}

export function holdMounts(fake: FakeServer, mounts: Record<string, boolean>): void {
  const held = remoteServerState(fake.state).mounts;
  for (const [name, success] of Object.entries(mounts)) {
    held.set(name, { monitor: false, success, call_back: { base_url: "", protocol: 3 } });
  }
}

export async function openSettings(
  page: Page,
  app: { open: (path: string, options: object) => Promise<void> },
  storage: Record<string, string> = {},
): Promise<void> {
  await app.open("/settings", { ...SIGNED_IN_EN, storage: { ...SIGNED_IN_EN.storage, ...storage } });
  await expect(card(page, "mount-servers").locator(".el-loading-mask")).toBeHidden();
}
