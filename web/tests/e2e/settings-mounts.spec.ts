// The mount card against the fake server: mounting with and without monitoring, the rows that are
// not sent, refusals, and unmounting.
import type { Page } from "@playwright/test";
import { remoteServerState } from "../fake-server/endpoints/remote-servers";
import { expect, test } from "./support/fixtures";
import {
  card,
  choose,
  dialog,
  holdMounts,
  holdRemotes,
  lastToast,
  openSettings,
  serverTexts,
} from "./support/server-cards";
import { recordToasts } from "./support/sign-in";

const mountDialog = (page: Page) => dialog(page, "mount-dialog");
const unmountDialog = (page: Page) => dialog(page, "unmount-dialog");
const row = (page: Page, index: number) => mountDialog(page).locator(`[data-row="${index}"]`);
const mountButton = (page: Page) =>
  card(page, "mount-servers").getByRole("button", { name: "Mount", exact: true });

interface RowInput {
  name: string;
  monitor: "True" | "False";
  callback?: string;
  protocol?: string;
}

async function fillRows(page: Page, rows: RowInput[]) {
  await mountButton(page).click();
  for (const [index, input] of rows.entries()) {
    if (index > 0) await mountDialog(page).getByRole("button", { name: "Add Another" }).click();
    await choose(page, row(page, index).locator(".mount-name"), input.name);
    if (input.monitor === "False") await choose(page, row(page, index).locator(".mount-monitor"), "False");
    if (input.callback) await row(page, index).locator('[name="callback_base_url"]').fill(input.callback);
    if (input.protocol) await choose(page, row(page, index).locator(".protocol-select"), input.protocol);
  }
}

const bodies = (
  page: Page,
  fake: { log: { of: (m: string, p: string) => { rawBody: string }[] } },
  path: string,
) => fake.log.of("POST", path).map((entry) => JSON.parse(entry.rawBody));

test.beforeEach(async ({ page, fake }) => {
  await recordToasts(page);
  holdRemotes(fake, ["nas-01", "build box", "文件服务器"]);
});

test("mounts monitored and unmonitored servers with one call-back, then lists them", async ({
  app,
  page,
  fake,
}) => {
  await openSettings(page, app);
  await fillRows(page, [
    { name: "build box", monitor: "False" },
    { name: "nas-01", monitor: "True", callback: "http://client:9000", protocol: "HTTP (1)" },
  ]);
  await mountDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "success: Servers mounted successfully");
  await expect(mountDialog(page)).toBeHidden();
  expect(bodies(page, fake, "/api/mount")).toEqual([
    {
      server_names: [
        { name: "build box", monitor: false },
        { name: "nas-01", monitor: true },
      ],
      call_back: { base_url: "http://client:9000", protocol: 1 },
    },
  ]);
  await expect
    .poll(() => serverTexts(page, "mount-servers"))
    .toEqual(["build box | Success: true", "nas-01 | Success: true"]);
  await expect(card(page, "mount-servers").getByRole("button", { name: "Unmount" })).toBeEnabled();
});

test("unmonitored rows only send an empty call-back", async ({ app, page, fake }) => {
  await openSettings(page, app);
  await fillRows(page, [{ name: "nas-01", monitor: "False" }]);
  await mountDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "success: Servers mounted successfully");
  expect(bodies(page, fake, "/api/mount")[0].call_back).toEqual({ base_url: "", protocol: 3 });
});

test("a monitored row without a call-back is not sent; a refused mount keeps the dialog", async ({
  app,
  page,
  fake,
}) => {
  await openSettings(page, app);
  await fillRows(page, [{ name: "nas-01", monitor: "True" }]);
  await mountDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "error: Please fill in all required fields");
  expect(fake.log.of("POST", "/api/mount")).toEqual([]);

  // The server no longer holds the sign-in the list still shows: it refuses, as a real one would.
  remoteServerState(fake.state).remotes.delete("nas-01");
  await row(page, 0).locator('[name="callback_base_url"]').fill("http://client:9000");
  await mountDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "error: Failed to mount servers");
  await expect(mountDialog(page)).toBeVisible();
  expect(fake.log.of("GET", "/api/mount")).toHaveLength(1);
});

test("unmounts the ticked servers with the fixed call-back", async ({ app, page, fake }) => {
  holdMounts(fake, { "nas-01": true, "build box": false, 文件服务器: true });
  await openSettings(page, app);
  await expect.poll(() => serverTexts(page, "mount-servers")).toHaveLength(3);
  await card(page, "mount-servers").getByRole("button", { name: "Unmount" }).click();
  await unmountDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "error: No servers selected");
  expect(fake.log.of("POST", "/api/unmount")).toEqual([]);

  await unmountDialog(page).locator('[data-tick="文件服务器"]').click();
  await unmountDialog(page).locator('[data-tick="build box"]').click();
  await unmountDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "success: Servers unmounted successfully");
  expect(bodies(page, fake, "/api/unmount")).toEqual([
    {
      server_names: [
        { name: "build box", monitor: true },
        { name: "文件服务器", monitor: true },
      ],
      call_back: { base_url: "https://localhost", protocol: 3 },
    },
  ]);
  await expect.poll(() => serverTexts(page, "mount-servers")).toEqual(["nas-01 | Success: true"]);
});

test("Mount and Unmount wait for something to act on", async ({ app, page, fake }) => {
  remoteServerState(fake.state).remotes.clear();
  await openSettings(page, app);
  await expect(mountButton(page)).toBeDisabled();
  await expect(card(page, "mount-servers").getByRole("button", { name: "Unmount" })).toBeDisabled();
});
