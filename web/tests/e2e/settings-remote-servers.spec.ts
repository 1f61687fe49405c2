// The remote-server card against the fake server: the cached list, adding with the server history,
// the time-out and refusals of adding, and deleting with mounted servers kept.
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
  shownServers,
  toastTexts,
} from "./support/server-cards";
import { recordToasts } from "./support/sign-in";

const addDialog = (page: Page) => dialog(page, "remote-add-dialog");
const deleteDialog = (page: Page) => dialog(page, "remote-delete-dialog");
const row = (page: Page, index: number) => addDialog(page).locator(`[data-row="${index}"]`);
const field = (page: Page, index: number, name: string) => row(page, index).locator(`[name="${name}"]`);

async function fillRow(page: Page, index: number, values: Record<string, string>) {
  for (const [name, value] of Object.entries(values)) await field(page, index, name).fill(value);
}

async function openAddDialog(page: Page) {
  await card(page, "remote-servers").getByRole("button", { name: "Add Server" }).click();
  await expect(addDialog(page)).toBeVisible();
}

const storedJson = async (page: Page, key: string) =>
  JSON.parse((await page.evaluate((k) => localStorage.getItem(k), key)) ?? "null");

test.beforeEach(async ({ page }) => {
  await recordToasts(page);
});

test.describe("opening", () => {
  test("the cached list shows while the server has not answered yet", async ({ app, page, fake }) => {
    fake.script("GET", "/api/login_remote", { mode: "hang" });
    const cached = { "nas-01": { base_url: "https://nas:8443", protocol: 2 } };
    await app.open("/settings", {
      signedIn: true,
      storage: { locale: "en", remote_servers: JSON.stringify(cached) },
    });
    await expect(card(page, "remote-servers").locator(".el-loading-mask")).toBeVisible();
    await expect
      .poll(() => serverTexts(page, "remote-servers"))
      .toEqual(["nas-01 | Base URL: https://nas:8443 | Protocol: 2"]);
    expect(fake.log.of("GET", "/api/login_remote")).toHaveLength(1);
  });

  const replaced: [string, string | undefined, object | undefined, number][] = [
    ["the server's list replaces the cache", '{"old":{"base_url":"http://old","protocol":1}}', undefined, 2],
    ["a cache that is not JSON is dropped quietly", "{broken", undefined, 2],
    ["a reply without the map empties the list", '{"old":{"base_url":"http://old","protocol":1}}', {}, 0],
  ];
  for (const [name, cache, reply, shown] of replaced) {
    test(name, async ({ app, page, fake }) => {
      holdRemotes(fake, ["nas-01", "build box"]);
      if (reply) fake.script("GET", "/api/login_remote", { status: 200, body: reply });
      await openSettings(page, app, cache ? { remote_servers: cache } : {});
      await expect(shownServers(page, "remote-servers")).toHaveCount(shown);
      const stored = await page.evaluate(() => localStorage.getItem("remote_servers"));
      if (shown === 0) {
        expect(stored).toBeNull();
        await expect(
          card(page, "remote-servers").getByRole("button", { name: "Delete Server" }),
        ).toBeDisabled();
        await expect(
          card(page, "mount-servers").getByRole("button", { name: "Mount", exact: true }),
        ).toBeDisabled();
      } else {
        expect(Object.keys(JSON.parse(stored!))).toEqual(["nas-01", "build box"]);
      }
      expect(await toastTexts(page)).toEqual([]);
    });
  }
});

test("adds the complete rows, records them without passwords and lists them", async ({ app, page, fake }) => {
  await openSettings(page, app);
  await openAddDialog(page);
  await fillRow(page, 0, {
    name: "nas-01",
    base_url: "https://nas:8443",
    username: "admin",
    password: "s3cret-1",
  });
  await choose(page, row(page, 0).locator(".protocol-select"), "HTTP (1)");
  await addDialog(page).getByRole("button", { name: "Add Another" }).click();
  await fillRow(page, 1, { name: "no password", base_url: "https://x:1", username: "admin" });
  await addDialog(page).getByRole("button", { name: "Add Another" }).click();
  await fillRow(page, 2, {
    name: "build box",
    base_url: "http://build:80",
    username: "ci",
    password: "s3cret-2",
  });
  await addDialog(page).getByRole("button", { name: "Confirm" }).click();

  await lastToast(page, "success: Remote servers added successfully");
  await expect(addDialog(page)).toBeHidden();
  const [post] = fake.log.of("POST", "/api/login_remote");
  expect(JSON.parse(post.rawBody)).toEqual({
    remote_servers: [
      { name: "nas-01", base_url: "https://nas:8443", protocol: 1, username: "admin", password: "s3cret-1" },
      { name: "build box", base_url: "http://build:80", protocol: 3, username: "ci", password: "s3cret-2" },
    ],
  });
  await expect
    .poll(() => serverTexts(page, "remote-servers"))
    .toEqual([
      "nas-01 | Base URL: https://nas:8443 | Protocol: 1",
      "build box | Base URL: http://build:80 | Protocol: 3",
    ]);
  const history = await storedJson(page, "serverHistory");
  expect(history.map((entry: { name: string }) => entry.name)).toEqual(["build box", "nas-01"]);
  expect(JSON.stringify(history)).not.toContain("s3cret");
  expect(Object.keys(await storedJson(page, "remote_servers"))).toEqual(["nas-01", "build box"]);

  // The next opening starts again from one new row.
  await openAddDialog(page);
  await expect(addDialog(page).locator("[data-row]")).toHaveCount(1);
  await expect(field(page, 0, "name")).toHaveValue("");
});

test.describe("a failed add keeps the dialog and records nothing", () => {
  const failures: [string, object, string][] = [
    [
      "no answer within 3 s",
      { mode: "hang" },
      "Connection timed out. Please check the server address and port.",
    ],
    [
      "a reply without the map",
      { status: 200, body: {} },
      "Failed to add server. Please check your settings.",
    ],
    [
      "a refused status",
      { status: 500, body: { message: "boom" } },
      "Failed to add server. Please check your settings.",
    ],
  ];
  for (const [name, script, message] of failures) {
    test(name, async ({ app, page, fake }) => {
      await openSettings(page, app);
      fake.script("POST", "/api/login_remote", script);
      await openAddDialog(page);
      await fillRow(page, 0, {
        name: "nas-01",
        base_url: "https://nas:8443",
        username: "admin",
        password: "pw",
      });
      const sentAt = Date.now();
      await addDialog(page).getByRole("button", { name: "Confirm" }).click();
      await lastToast(page, `error: ${message}`);
      if (name.startsWith("no answer")) expect(Date.now() - sentAt).toBeGreaterThanOrEqual(2900);
      await expect(addDialog(page)).toBeVisible();
      await expect(field(page, 0, "password")).toHaveValue("pw");
      expect(await storedJson(page, "serverHistory")).toBeNull();
    });
  }
});

test("a history entry fills the first row without a password; entries can be deleted and cleared", async ({
  app,
  page,
}) => {
  const history = [
    { id: "2_b", name: "build box", base_url: "http://build:80", protocol: 1, username: "ci", timestamp: 2 },
    {
      id: "1_a",
      name: "nas-01",
      base_url: "https://nas:8443",
      protocol: 2,
      username: "admin",
      timestamp: 1,
      password: "old",
    },
  ];
  await openSettings(page, app, { serverHistory: JSON.stringify(history) });
  await openAddDialog(page);
  await fillRow(page, 0, { password: "typed" });
  const recent = addDialog(page).locator("[data-test=recent-servers]");
  await expect(recent).toHaveText("Recent Servers (2)");
  await recent.click();
  const entry = page.locator(".remote-history-menu:visible li", { hasText: "nas-01" });
  // The page under the dialog can still scroll (focus, scripts): the menu must move with its button
  // at once, or a click in between lands beside the entry.
  const moved = await entry.evaluate((item) => {
    const button = document.querySelector(".remote-add-dialog [data-test=recent-servers]")!;
    const gap = () => item.getBoundingClientRect().top - button.getBoundingClientRect().top;
    const before = gap();
    document.scrollingElement!.scrollTop += 200;
    return { scrolled: document.scrollingElement!.scrollTop, shift: gap() - before };
  });
  expect(moved).toEqual({ scrolled: 200, shift: 0 });
  await entry.click();
  await expect(field(page, 0, "name")).toHaveValue("nas-01");
  await expect(field(page, 0, "base_url")).toHaveValue("https://nas:8443");
  await expect(row(page, 0).locator(".protocol-select")).toContainText("HTTPS (2)");
  await expect(field(page, 0, "username")).toHaveValue("admin");
  await expect(field(page, 0, "password")).toHaveValue("");

  await recent.click();
  await page.locator('.remote-history-menu:visible [data-delete-history="build box"]').click();
  await expect(recent).toHaveText("Recent Servers (1)");
  await expect(field(page, 0, "name")).toHaveValue("nas-01");
  await page.locator(".remote-history-menu:visible li", { hasText: "Clear" }).click();
  await expect(recent).toHaveCount(0);
  expect(await storedJson(page, "serverHistory")).toEqual([]);
});

test("deletes the ticked servers; a mounted one cannot be ticked", async ({ app, page, fake }) => {
  holdRemotes(fake, ["nas-01", "build box", "文件服务器"]);
  holdMounts(fake, { "build box": false });
  await openSettings(page, app);
  await card(page, "remote-servers").getByRole("button", { name: "Delete Server" }).click();
  const tick = (name: string) => deleteDialog(page).locator(`[data-tick="${name}"]`);
  await expect(tick("build box")).toHaveClass(/is-disabled/);
  await expect(tick("build box")).toContainText("Mounted");
  await expect(deleteDialog(page).locator(".el-tag")).toHaveCount(1);

  await deleteDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "error: No servers selected");
  expect(fake.log.of("DELETE", "/api/login_remote")).toEqual([]);

  await tick("文件服务器").click();
  await tick("nas-01").click();
  await deleteDialog(page).getByRole("button", { name: "Confirm" }).click();
  await lastToast(page, "success: Remote servers deleted successfully");
  await expect(deleteDialog(page)).toBeHidden();
  const body = JSON.parse(fake.log.of("DELETE", "/api/login_remote")[0].rawBody);
  expect(body.remote_servers.map((entry: { name: string }) => entry.name)).toEqual(["nas-01", "文件服务器"]);
  const [first] = body.remote_servers;
  expect(first).toMatchObject({ base_url: "https://0.example:8443", protocol: 3 });
  expect(
    new Set(body.remote_servers.flatMap((e: Record<string, string>) => [e.username, e.password])).size,
  ).toBe(1);
  await expect
    .poll(() => serverTexts(page, "remote-servers"))
    .toEqual(["build box | Base URL: https://1.example:8443 | Protocol: 3"]);
  expect([...remoteServerState(fake.state).remotes.keys()]).toEqual(["build box"]);
});

test("Delete Server waits for the mount list", async ({ app, page, fake }) => {
  holdRemotes(fake, ["nas-01"]);
  fake.script("GET", "/api/mount", { mode: "hang" });
  await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
  await expect(shownServers(page, "remote-servers")).toHaveCount(1);
  await expect.poll(() => fake.log.of("GET", "/api/mount").length).toBe(1);
  await expect(card(page, "remote-servers").getByRole("button", { name: "Delete Server" })).toBeDisabled();
});
