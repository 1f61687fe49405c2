// The settings cards' loads answered in every odd way, all four cards at once in one page load: each
// card shows its failure and Reload or the server's data, stays usable, and nothing is written over
// what the server holds after a load it could not use. Writes answered by a redirect say they failed.
import type { Page } from "@playwright/test";
import { setStoredRules } from "../fake-server/endpoints/content-rules";
import { DEFAULT_ACCOUNTS } from "../fake-server/endpoints/login";
import { DEFAULT_SERVER_CONFIG } from "../fake-server/endpoints/server-config";
import type { FakeServer } from "../fake-server/server";
import type { Behaviour } from "../fake-server/types";
import { expect, test } from "./support/fixtures";
import { dialog, holdMounts, holdRemotes, serverTexts, toastTexts } from "./support/server-cards";
import { recordToasts } from "./support/sign-in";

const [, PASSWORD] = Object.entries(DEFAULT_ACCOUNTS)[0];
const CACHED = { "nas-01": { base_url: "https://nas:8443", protocol: 3 } };
const OPEN = { signedIn: true, storage: { locale: "en", remote_servers: JSON.stringify(CACHED) } };

const LOADS = ["/api/get_config", "/api/get_rules", "/api/login_remote", "/api/mount"] as const;
const CARDS = ["system-config", "content-rules", "remote-servers", "mount-servers"] as const;
const LOAD_FAILURES = [
  "error: Failed to fetch current configuration",
  "error: Failed to fetch content rules",
  "error: Failed to fetch mount servers",
  "error: Failed to fetch remote servers",
].sort();
const WRITES: [string, string][] = [
  ["POST", "/api/update_config"],
  ["POST", "/api/write_rules"],
  ["DELETE", "/api/login_remote"],
  ["POST", "/api/unmount"],
];
const writesSent = (fake: FakeServer) => WRITES.flatMap(([method, path]) => fake.log.of(method, path));

const card = (page: Page, name: string) => page.locator(`[data-card="${name}"]`);
const reload = (page: Page, name: string) => card(page, name).locator(".card-reload");
const settled = (page: Page, name: string) =>
  expect(card(page, name).locator(".el-loading-mask")).toBeHidden({ timeout: 20_000 });

test.beforeEach(async ({ page }) => {
  await recordToasts(page);
});

const UNUSABLE: { name: string; script: Behaviour }[] = [
  { name: 'a 200 {"error"}', script: { body: { error: "store locked" } } },
  { name: 'a 200 {"message"}', script: { body: { message: "store locked" } } },
  { name: "null", script: { body: null } },
  { name: "[]", script: { body: [] } },
  { name: "a 302 to JSON", script: { redirect: "json" } },
  { name: "a 302 to HTML", script: { redirect: "html" } },
];

for (const { name, script } of UNUSABLE) {
  test(`${name} to every load: each card fails with Reload, writes nothing, and reloads`, async ({
    app,
    page,
    fake,
  }) => {
    holdRemotes(fake, ["nas-01"]);
    for (const path of LOADS) fake.script("GET", path, { ...script, times: 1 });
    await app.open("/settings", OPEN);
    for (const name of CARDS) await expect(reload(page, name)).toBeVisible();
    await expect.poll(async () => (await toastTexts(page)).sort()).toEqual(LOAD_FAILURES);

    // Nothing that holds the unusable data can be saved.
    const config = card(page, "system-config");
    await expect(config.getByRole("button", { name: "Update Configuration" })).toBeDisabled();
    await config.locator('input[name="current-password"]').fill(PASSWORD);
    await config.locator('input[name="current-password"]').press("Enter");
    await expect(
      card(page, "content-rules").getByRole("button", { name: "Update Content Rules" }),
    ).toBeDisabled();
    // The cached server stays listed; whether it is mounted is not known, so it cannot be deleted.
    expect(await serverTexts(page, "remote-servers")).toEqual([
      "nas-01 | Base URL: https://nas:8443 | Protocol: 3",
    ]);
    await card(page, "remote-servers").getByRole("button", { name: "Delete Server" }).click();
    const deleting = dialog(page, "remote-delete-dialog");
    await expect(deleting.locator('[data-tick="nas-01"] input')).toBeDisabled();
    await deleting.getByRole("button", { name: "Confirm" }).click();
    await expect.poll(async () => (await toastTexts(page)).at(-1)).toBe("error: No servers selected");
    await deleting.getByRole("button", { name: "Cancel" }).click();

    // Reload brings each card's data; the Enter above would have sent its write before these loads.
    for (const name of CARDS) await reload(page, name).click();
    for (const name of CARDS) await expect(reload(page, name)).toBeHidden();
    for (const path of LOADS) expect(fake.log.of("GET", path)).toHaveLength(2);
    await expect(config.locator('input[name="server-name"]')).toHaveValue(DEFAULT_SERVER_CONFIG.server_name);
    await expect(config.getByRole("button", { name: "Update Configuration" })).toBeEnabled();
    expect(writesSent(fake)).toEqual([]);
  });
}

test("fields of the wrong type: lists not loaded are never saved, odd entries read as absent", async ({
  app,
  page,
  fake,
}) => {
  fake.script("GET", "/api/get_config", {
    body: { ...DEFAULT_SERVER_CONFIG, hot_keys: ["ctrl+k"], drive_list: [{ name: "C:" }] },
  });
  fake.script("GET", "/api/get_rules", { body: { rules: ["*.md"], ext_handler_map: { md: "markdown" } } });
  fake.script("GET", "/api/login_remote", {
    body: {
      remote_server_tokens: {
        odd: { base_url: { host: "x" }, protocol: "3" },
        "nas-01": { base_url: "https://nas:8443", protocol: 3 },
      },
    },
  });
  fake.script("GET", "/api/mount", { body: { server_names: ["nas-01"] } });
  await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
  for (const name of CARDS) await settled(page, name);

  const config = card(page, "system-config");
  await expect(config.locator('textarea[name="drive-list"]')).toBeDisabled();
  await expect(config.locator(".hot-key-row")).toHaveCount(0);
  await expect(config.locator(".hot-key-add")).toBeDisabled();
  await config.locator('input[name="server-name"]').fill("Renamed");
  await config.locator('input[name="current-password"]').fill(PASSWORD);
  await config.getByRole("button", { name: "Update Configuration" }).click();
  await expect.poll(() => fake.log.of("POST", "/api/update_config").length).toBe(1);
  const sent = JSON.parse(fake.log.of("POST", "/api/update_config")[0].rawBody) as Record<string, unknown>;
  expect(sent).toMatchObject({ server_name: "Renamed", port_https: DEFAULT_SERVER_CONFIG.port_https });
  expect(Object.keys(sent)).not.toContain("hot_keys");
  expect(Object.keys(sent)).not.toContain("drive_list");

  await expect(reload(page, "content-rules")).toBeVisible();
  await expect(
    card(page, "content-rules").getByRole("button", { name: "Update Content Rules" }),
  ).toBeDisabled();
  expect(await serverTexts(page, "remote-servers")).toEqual([
    "odd | Base URL: | Protocol:",
    "nas-01 | Base URL: https://nas:8443 | Protocol: 3",
  ]);
  expect(JSON.parse((await app.storage()).remote_servers)).toEqual({
    odd: {},
    "nas-01": { base_url: "https://nas:8443", protocol: 3 },
  });
  await expect(reload(page, "mount-servers")).toBeVisible();
  expect(fake.log.of("POST", "/api/write_rules")).toEqual([]);
});

test("loads that never answer: the cards load without waiting 30 s on each other, then fail with Reload", async ({
  app,
  page,
  fake,
}) => {
  await page.clock.install();
  for (const path of LOADS) fake.script("GET", path, { mode: "hang", times: 1 });
  await app.open("/settings", OPEN);
  // Each load waits a moment for the one before, never its whole bound.
  for (let sent = 1; sent < LOADS.length; sent++) {
    await expect.poll(() => LOADS.filter((path) => fake.log.of("GET", path).length > 0).length).toBe(sent);
    await page.clock.runFor(1000);
  }
  await expect.poll(() => LOADS.filter((path) => fake.log.of("GET", path).length > 0).length).toBe(4);
  await page.clock.fastForward(30_000);
  for (const name of CARDS) await expect(reload(page, name)).toBeVisible();
  await reload(page, "system-config").click();
  await expect(reload(page, "system-config")).toBeHidden();
  await expect(
    card(page, "system-config").getByRole("button", { name: "Update Configuration" }),
  ).toBeEnabled();
  expect(writesSent(fake)).toEqual([]);
});

test("lists of 100,000 entries are drawn in part and saved back whole", async ({ app, page, fake }) => {
  // Some 30 MB of replies are read and 20 MB sent; on a busy machine that takes its time.
  test.setTimeout(180_000);
  const N = 100_000;
  const names = Array.from({ length: N }, (_, i) => `srv-${i}`);
  const hotKeys = names.map((name) => ({ name, hot_key: "ctrl+k", param: "/search" }));
  const drives = names.map((name) => `${name}:`);
  fake.script("GET", "/api/get_config", {
    body: { ...DEFAULT_SERVER_CONFIG, hot_keys: hotKeys, drive_list: drives },
  });
  setStoredRules(fake.state, {
    rules: names.map((name) => ({ search_content: name, mode: "wildcard", kind: 2, start: 0, end: 9 })),
    ext_handler_map: names.map((name) => ({ ext: name, handler: "plain" })),
  });
  holdRemotes(fake, names);
  holdMounts(fake, Object.fromEntries(names.map((name) => [name, true])));
  await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
  for (const name of CARDS) {
    await expect(card(page, name).locator(".el-loading-mask")).toBeHidden({ timeout: 60_000 });
  }
  await expect(card(page, "remote-servers").locator(".servers-item")).toHaveCount(200);
  await expect(card(page, "mount-servers").locator(".servers-item")).toHaveCount(200);
  await expect(card(page, "content-rules").getByTestId("rule-row")).toHaveCount(200);
  await expect(card(page, "system-config").locator(".hot-key-row")).toHaveCount(200);
  for (const name of CARDS) {
    await expect(card(page, name).locator(".more-not-shown").first()).toHaveText("99,800 more not shown");
  }

  const config = card(page, "system-config");
  // The drive list shows its first lines; a line typed there is saved with every line after them.
  const driveList = config.locator('textarea[name="drive-list"]');
  await expect(driveList).toHaveValue(drives.slice(0, 200).join("\n"));
  await driveList.press("Control+Home");
  await driveList.pressSequentially("Z:\n");
  await config.locator('input[name="current-password"]').fill(PASSWORD);
  await config.getByRole("button", { name: "Update Configuration" }).click();
  await expect.poll(() => fake.log.of("POST", "/api/update_config").length).toBe(1);
  await page.locator(".el-message-box").getByRole("button", { name: "Cancel" }).click();
  await card(page, "content-rules").getByRole("button", { name: "Update Content Rules" }).click();
  await expect.poll(() => fake.log.of("POST", "/api/write_rules").length).toBe(1);
  const configSent = JSON.parse(fake.log.of("POST", "/api/update_config")[0].rawBody);
  expect(configSent.hot_keys).toHaveLength(N);
  expect(configSent.drive_list).toEqual(["Z:", ...drives]);
  const rules = JSON.parse(fake.log.of("POST", "/api/write_rules")[0].rawBody);
  expect([rules.rules.length, rules.ext_handler_map.length]).toEqual([N, N]);
});

test("every settings write answered by a redirect says it failed", async ({ app, page, fake }) => {
  holdRemotes(fake, ["nas-01", "nas-02"]);
  holdMounts(fake, { "nas-02": true });
  await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
  for (const name of CARDS) await settled(page, name);
  for (const [method, path] of [
    ["POST", "/api/update_config"],
    ["POST", "/api/change_password"],
    ["POST", "/api/login_remote"],
    ["DELETE", "/api/login_remote"],
    ["POST", "/api/mount"],
    ["POST", "/api/unmount"],
    ["POST", "/api/write_rules"],
  ]) {
    fake.script(method, path, { redirect: "html" });
  }
  const lastToast = (text: string) => expect.poll(async () => (await toastTexts(page)).at(-1)).toBe(text);

  const config = card(page, "system-config");
  await config.locator('input[name="current-password"]').fill(PASSWORD);
  await config.getByRole("button", { name: "Update Configuration" }).click();
  await lastToast("error: Failed to update configuration");

  const management = card(page, "management");
  await management.locator('input[name="old-password"]').fill(PASSWORD);
  await management.locator('input[name="new-password"]').fill("n3w");
  await management.getByRole("button", { name: "Change Password" }).click();
  await lastToast("error: Failed to change password");

  const remotes = card(page, "remote-servers");
  await remotes.getByRole("button", { name: "Add Server" }).click();
  const adding = dialog(page, "remote-add-dialog");
  for (const [field, value] of [
    ["name", "nas-03"],
    ["base_url", "https://nas3:8443"],
    ["username", "admin"],
    ["password", "pw"],
  ]) {
    await adding.locator(`[data-row="0"] [name="${field}"]`).fill(value);
  }
  await adding.getByRole("button", { name: "Confirm" }).click();
  await lastToast("error: Failed to add server. Please check your settings.");
  await adding.getByRole("button", { name: "Cancel" }).click();

  await remotes.getByRole("button", { name: "Delete Server" }).click();
  const deleting = dialog(page, "remote-delete-dialog");
  await deleting.locator('[data-tick="nas-01"]').click();
  await deleting.getByRole("button", { name: "Confirm" }).click();
  await lastToast("error: Failed to delete remote servers");
  await deleting.getByRole("button", { name: "Cancel" }).click();

  const mounts = card(page, "mount-servers");
  await mounts.getByRole("button", { name: "Mount", exact: true }).click();
  const mounting = dialog(page, "mount-dialog");
  await mounting.locator(".mount-name").click();
  await page.locator(".el-select-dropdown__item:visible", { hasText: "nas-01" }).click();
  await mounting.locator('[name="callback_base_url"]').fill("https://client:9443");
  await mounting.getByRole("button", { name: "Confirm" }).click();
  await lastToast("error: Failed to mount servers");
  await mounting.getByRole("button", { name: "Cancel" }).click();

  await mounts.getByRole("button", { name: "Unmount" }).click();
  const unmounting = dialog(page, "unmount-dialog");
  await unmounting.locator('[data-tick="nas-02"]').click();
  await unmounting.getByRole("button", { name: "Confirm" }).click();
  await lastToast("error: Failed to unmount servers");
  await unmounting.getByRole("button", { name: "Cancel" }).click();

  await card(page, "content-rules").getByRole("button", { name: "Update Content Rules" }).click();
  await lastToast("error: Error: HTTP redirect (not followed)");
  const progress = page.getByTestId("write-progress-dialog");
  await expect(progress.getByTestId("write-progress-bar")).toHaveAttribute("data-state", "exception");

  expect((await toastTexts(page)).filter((text) => text.startsWith("success"))).toEqual([]);
  expect(fake.log.of("GET", "/gateway/sign-in.html")).toEqual([]);
});

test("progress polls that say nothing usable or never answer leave the dialog closable", async ({
  app,
  page,
  fake,
}) => {
  await page.clock.install();
  await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
  await settled(page, "content-rules");
  const update = card(page, "content-rules").getByRole("button", { name: "Update Content Rules" });
  const progress = page.getByTestId("write-progress-dialog");
  const close = progress.getByTestId("write-progress-close");

  // A run that reports itself finished without saying when it started cannot be told from an
  // earlier one: the poll counts as failed and the dialog can be closed at once.
  fake.script("GET", "/api/write_rules_progress", { body: { is_running: false, message: "done" } });
  await update.click();
  await close.click();
  await expect(progress).toBeHidden();
  await page.clock.runFor(5_000);
  await expect(update).toBeEnabled();

  fake.script("GET", "/api/write_rules_progress", { mode: "hang" });
  const polls = fake.log.of("GET", "/api/write_rules_progress").length;
  await update.click();
  await expect.poll(() => fake.log.of("POST", "/api/write_rules").length).toBe(2);
  await expect.poll(() => fake.log.of("GET", "/api/write_rules_progress").length).toBe(polls + 1);
  await expect(close).toHaveCount(0);
  await page.clock.fastForward(30_000);
  await close.click();
  await expect(progress).toBeHidden();
  await page.locator(".app-nav-entry").filter({ hasText: "Quick Launcher" }).click();
  await expect.poll(() => app.path()).toBe("/quick-launcher");
});
