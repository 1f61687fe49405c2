// The settings view against the fake server: its frame and opening loads, the management card
// (password, restart, searchable files) and the server configuration with its hot key recorder.
import type { Page, Route } from "@playwright/test";
import { setSearchableFiles } from "../fake-server/endpoints/content-status";
import { DEFAULT_ACCOUNTS, loginSettings } from "../fake-server/endpoints/login";
import { relaunchCount } from "../fake-server/endpoints/relaunch";
import { DEFAULT_SERVER_CONFIG, storedConfig } from "../fake-server/endpoints/server-config";
import { DEFAULT_TOKEN } from "../fake-server/server";
import { expect, test } from "./support/fixtures";
import { afterPageRequests } from "./support/pageBarrier";
import { recordToasts, toasts } from "./support/sign-in";

const [ACCOUNT, PASSWORD] = Object.entries(DEFAULT_ACCOUNTS)[0];
const SIGNED_IN = { signedIn: true, storage: { locale: "en", ver: "3.2.1", remote_servers: "{}" } };

const card = (page: Page, name: string) => page.locator(`[data-card="${name}"]`);
const question = (page: Page) => page.locator(".el-message-box");

async function answerQuestion(page: Page, button: "Restart" | "Cancel") {
  await question(page).getByRole("button", { name: button }).click();
  await expect(question(page)).toBeHidden();
}

async function waitForToast(page: Page, text: string) {
  await expect.poll(async () => (await toasts(page)).map((toast) => toast.text)).toContain(text);
}

/** Toasts are recorded in order: once a later call's toast is there, an earlier reply has settled. */
async function toastsUpTo(page: Page, lastText: string) {
  await waitForToast(page, lastText);
  return (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`);
}

async function openSettings(page: Page, app: { open: (p: string, o: object) => Promise<void> }) {
  await app.open("/settings", SIGNED_IN);
  await expect(card(page, "system-config").locator(".el-loading-mask")).toBeHidden();
}

test.beforeEach(async ({ page }) => {
  await recordToasts(page);
});

test.describe("frame and opening", () => {
  test("six cards in two columns, one column on a narrow window, the table's order kept", async ({
    app,
    page,
  }) => {
    await page.setViewportSize({ width: 1400, height: 900 });
    await openSettings(page, app);
    await expect(page.getByRole("heading", { name: "Settings" })).toBeVisible();
    const order = [
      "Management",
      "System Configuration",
      "Keyboard Shortcuts",
      "Remote Servers",
      "Mount Servers",
      "Content Rules",
    ];
    await expect(page.locator(".settings-card-title")).toHaveText(order);
    const lefts = async () =>
      page.locator(".settings-card").evaluateAll((cards) => cards.map((c) => c.getBoundingClientRect().left));
    const wide = await lefts();
    expect(new Set(wide.slice(0, 3)).size).toBe(1);
    expect(new Set(wide.slice(3)).size).toBe(1);
    expect(wide[3]).toBeGreaterThan(wide[0]);

    await page.setViewportSize({ width: 1200, height: 900 });
    await expect.poll(async () => new Set(await lefts()).size).toBe(1);
    const tops = await page
      .locator(".settings-card")
      .evaluateAll((cards) => cards.map((c) => c.getBoundingClientRect().top));
    expect([...tops].sort((a, b) => a - b)).toEqual(tops);
  });

  test("loads remote servers, mounts, rules and configuration one after another; a failed load holds up none", async ({
    app,
    page,
    fake,
  }) => {
    const loads = ["/api/login_remote", "/api/mount", "/api/get_rules", "/api/get_config"];
    const held: { path: string; route: Route }[] = [];
    await page.route(
      (url) => url.origin === fake.url && loads.includes(url.pathname),
      (route) => {
        if (route.request().method() !== "GET") return route.continue();
        held.push({ path: new URL(route.request().url()).pathname, route });
      },
    );
    fake.script("GET", "/api/login_remote", { status: 500, times: 1 });
    // A load waits for the one before only a moment (a hung one holds up none); with the page's
    // time paused, that moment never passes and the order is the loads' own.
    const start = Date.now();
    await page.clock.install({ time: start });
    await page.clock.pauseAt(start + 10);
    await app.open("/settings", SIGNED_IN);
    for (const [index, path] of loads.entries()) {
      const asked = loads.slice(0, index + 1);
      await expect.poll(() => held.map((entry) => entry.path)).toEqual(asked);
      // A next load sent early would have gone out before a request the page sends now.
      await afterPageRequests(page, fake);
      expect(held.map((entry) => entry.path)).toEqual(asked);
      expect(held[index].path).toBe(path);
      await held[index].route.continue();
    }
    await page.clock.resume();
    await waitForToast(page, "Failed to fetch remote servers");
    await expect(card(page, "system-config").locator(".el-loading-mask")).toBeHidden();
    expect(
      fake.log
        .all()
        .filter((entry) => entry.method === "GET" && loads.includes(entry.path))
        .map((entry) => entry.path),
    ).toEqual(loads);
  });

  test("the configuration card is covered while it loads, the management card is usable meanwhile", async ({
    app,
    page,
    fake,
  }) => {
    fake.script("GET", "/api/get_config", { mode: "hang" });
    setSearchableFiles(fake.state, 7);
    await app.open("/settings", SIGNED_IN);
    await expect(card(page, "system-config").locator(".el-loading-mask")).toBeVisible();
    await expect(card(page, "management").locator(".el-loading-mask")).toHaveCount(0);
    await page.getByRole("button", { name: "Searchable Files" }).click();
    await waitForToast(page, "Searchable Files: 7");
    const load = fake.log.of("GET", "/api/get_config");
    expect(load).toHaveLength(1);
    expect(load[0].headers.authorization).toBe(DEFAULT_TOKEN);
  });

  test("a failed load shows the fallback, keeps Save disabled, and a reload that succeeds enables it", async ({
    app,
    page,
    fake,
  }) => {
    fake.script("GET", "/api/get_config", { status: 500, times: 1 });
    await app.open("/settings", { ...SIGNED_IN });
    const config = card(page, "system-config");
    await waitForToast(page, "Failed to fetch current configuration");
    expect(app.consoleWith("Error fetching config:")).toHaveLength(1);
    await expect(config.locator('input[name="server-name"]')).toHaveValue("Querrin Server");
    await expect(config.locator('textarea[name="drive-list"]')).toHaveValue("C:\nD:\nE:");
    await expect(config.locator('[data-field="open-link-after-boot"]')).toHaveClass(/is-checked/);
    await expect(config.locator('[data-field="hide-console-on-startup"]')).not.toHaveClass(/is-checked/);
    const save = config.getByRole("button", { name: "Update Configuration" });
    await expect(save).toBeDisabled();
    await config.locator('input[name="current-password"]').fill(PASSWORD);
    await config.locator('input[name="current-password"]').press("Enter");

    await config.getByRole("button", { name: "Reload" }).click();
    await expect(config.locator('input[name="server-name"]')).toHaveValue(DEFAULT_SERVER_CONFIG.server_name);
    await expect(save).toBeEnabled();
    await expect(config.locator('[data-field="hide-console-on-startup"]')).toHaveClass(/is-checked/);
    await expect(config.getByRole("button", { name: "Reload" })).toHaveCount(0);
    expect(fake.log.of("POST", "/api/update_config")).toEqual([]);
    await expect(config.locator('input[name="current-password"]')).toHaveValue(PASSWORD);
  });
});

test.describe("management", () => {
  test("a changed password, restarted: signed out before the relaunch goes, then on /login", async ({
    app,
    page,
    fake,
    bridge,
  }) => {
    await openSettings(page, app);
    const management = card(page, "management");
    await management.locator('input[name="old-password"]').fill(PASSWORD);
    await management.locator('input[name="new-password"]').fill("new pass");
    await management.locator('input[name="new-password"]').press("Enter");
    await expect(question(page)).toContainText("Password changed. Do you want to restart the server?");
    await expect(question(page)).toContainText("Restart Confirmation");
    const [change] = fake.log.of("POST", "/api/change_password");
    expect(change.headers["content-type"]).toBe("application/json");
    expect(change.headers.authorization).toBe(DEFAULT_TOKEN);
    expect(change.rawBody).toBe(JSON.stringify({ old_password: PASSWORD, new_password: "new pass" }));
    expect(loginSettings(fake.state).accounts.get(ACCOUNT)).toBe("new pass");
    expect(fake.state.tokens.has(DEFAULT_TOKEN)).toBe(false);

    await answerQuestion(page, "Restart");
    await expect(page).toHaveURL(/\/login$/);
    // `ver` comes back with the frame's version refresh after the navigation; the token does not.
    const storage = await app.storage();
    expect(["access_token", "remote_servers"].filter((key) => key in storage)).toEqual([]);
    const [relaunch] = fake.log.of("GET", "/api/relaunch");
    expect(relaunch.headers.authorization).toBe(DEFAULT_TOKEN);
    await expect.poll(() => bridge.invocationsOf("exit_for_relaunch").length).toBe(1);
    // The server ended the old token with the password change, so it refuses the relaunch: no toast.
    expect((await toasts(page)).map((toast) => toast.text)).toEqual(["Password changed successfully"]);
  });

  test("declining the restart after a password change stays signed in and sends nothing more", async ({
    app,
    page,
    fake,
    bridge,
  }) => {
    fake.script("POST", "/api/change_password", { status: 200, body: {} });
    setSearchableFiles(fake.state, 1);
    await openSettings(page, app);
    await page.getByRole("button", { name: "Change Password" }).click();
    await answerQuestion(page, "Cancel");
    await page.getByRole("button", { name: "Searchable Files" }).click();
    expect(await toastsUpTo(page, "Searchable Files: 1")).toEqual([
      "success: Password changed successfully",
      "info: Searchable Files: 1",
    ]);
    expect(fake.log.of("GET", "/api/relaunch")).toEqual([]);
    expect(bridge.invocationsOf("exit_for_relaunch")).toEqual([]);
    expect(app.path()).toBe("/settings");
    expect((await app.storage()).access_token).toBe(DEFAULT_TOKEN);
  });

  for (const { name, script, oldPassword } of [
    { name: "a wrong old password", script: undefined, oldPassword: "not it" },
    { name: "a 401 reply", script: { status: 401 }, oldPassword: PASSWORD },
  ]) {
    test(`${name} shows the failure and does not sign out`, async ({ app, page, fake }) => {
      if (script) fake.script("POST", "/api/change_password", script);
      await openSettings(page, app);
      await card(page, "management").locator('input[name="old-password"]').fill(oldPassword);
      await card(page, "management").locator('input[name="new-password"]').fill("other");
      await page.getByRole("button", { name: "Change Password" }).click();
      await waitForToast(page, "Failed to change password");
      await expect(question(page)).toHaveCount(0);
      expect(loginSettings(fake.state).accounts.get(ACCOUNT)).toBe(PASSWORD);
      expect(app.path()).toBe("/settings");
      expect((await app.storage()).access_token).toBe(DEFAULT_TOKEN);
      await expect(card(page, "management").locator('input[name="old-password"]')).toHaveValue(oldPassword);
    });
  }

  for (const { reply, behaviour, toast } of [
    { reply: "2xx", behaviour: undefined, toast: true },
    { reply: "500", behaviour: { status: 500 }, toast: false },
    { reply: "no connection", behaviour: { mode: "drop" as const }, toast: false },
  ]) {
    test(`Restart with ${reply}: the host exit is asked for, the toast only for 2xx`, async ({
      app,
      page,
      fake,
      bridge,
    }) => {
      if (behaviour) fake.script("GET", "/api/relaunch", behaviour);
      setSearchableFiles(fake.state, 3);
      await openSettings(page, app);
      await page.getByRole("button", { name: "Restart", exact: true }).click();
      await expect(question(page)).toContainText("Are you sure you want to restart the server?");
      await answerQuestion(page, "Restart");
      await expect.poll(() => bridge.invocationsOf("exit_for_relaunch").length).toBe(1);
      const [relaunch] = fake.log.of("GET", "/api/relaunch");
      expect(relaunch.headers.authorization).toBe(DEFAULT_TOKEN);
      expect(relaunch.headers["content-type"]).toBeUndefined();
      expect(relaunchCount(fake.state)).toBe(toast ? 1 : 0);
      await page.getByRole("button", { name: "Searchable Files" }).click();
      const shown = await toastsUpTo(page, "Searchable Files: 3");
      expect(shown).toEqual([
        ...(toast ? ["success: Server restart initiated"] : []),
        "info: Searchable Files: 3",
      ]);
      expect(app.path()).toBe("/settings");
      expect((await app.storage()).access_token).toBe(DEFAULT_TOKEN);
    });
  }

  test("declining Restart sends nothing", async ({ app, page, fake, bridge }) => {
    await openSettings(page, app);
    await page.getByRole("button", { name: "Restart", exact: true }).click();
    await answerQuestion(page, "Cancel");
    await page.getByRole("button", { name: "Searchable Files" }).click();
    await waitForToast(page, `Searchable Files: 123456`);
    expect(fake.log.of("GET", "/api/relaunch")).toEqual([]);
    expect(bridge.invocationsOf("exit_for_relaunch")).toEqual([]);
  });

  test("Searchable Files shows 0 as sent, and a failure as its fixed text", async ({ app, page, fake }) => {
    setSearchableFiles(fake.state, 0);
    await openSettings(page, app);
    await page.getByRole("button", { name: "Searchable Files" }).click();
    await waitForToast(page, "Searchable Files: 0");
    const [status] = fake.log.of("POST", "/api/content_status");
    expect([status.headers["content-type"], status.rawBody]).toEqual(["application/json", ""]);

    fake.script("POST", "/api/content_status", { status: 503 });
    await page.getByRole("button", { name: "Searchable Files" }).click();
    await waitForToast(page, "Failed to fetch searchable files status");
  });
});

test.describe("server configuration", () => {
  test("edits, records a hot key and saves: the server holds the new values, the restart is offered", async ({
    app,
    page,
    fake,
    bridge,
  }) => {
    await openSettings(page, app);
    const config = card(page, "system-config");
    await config.locator('input[name="server-name"]').fill("Renamed");
    await config.locator('textarea[name="drive-list"]').fill("C:\n\n   E:  ");
    await config.locator('input[name="port-http"]').fill("");
    await config.locator('input[name="port-http"]').blur();
    await expect(config.locator('input[name="port-http"]')).toHaveValue(
      String(DEFAULT_SERVER_CONFIG.port_http),
    );
    await config.locator('input[name="max-batch"]').fill("2000");
    await config.locator('[data-field="open-link-after-boot"]').click();
    await config.getByRole("button", { name: "Add Hot Key" }).click();
    const row = config.locator(".hot-key-row").nth(1);
    await row.getByPlaceholder("Hot Key Name").fill("current_path");
    await row.locator(".hot-key-box").click();
    await expect(row.locator(".hot-key-box")).toHaveText("Press keys...");
    await page.keyboard.press("Control+Alt+K");
    await expect(row.locator(".key-cap")).toHaveText(["Ctrl", "Alt", "K"]);
    await row.getByPlaceholder("Parameter").fill("http://localhost/search");

    await config.getByRole("button", { name: "Update Configuration" }).click();
    await waitForToast(page, "Current password is required");
    expect(fake.log.of("POST", "/api/update_config")).toEqual([]);

    await config.locator('input[name="current-password"]').fill(PASSWORD);
    await config.locator('input[name="server-name"]').press("Enter");
    await expect(question(page)).toContainText("Configuration updated. Do you want to restart the server?");
    await waitForToast(page, "Configuration updated successfully");
    await expect(config.locator('input[name="current-password"]')).toHaveValue("");
    const [update] = fake.log.of("POST", "/api/update_config");
    expect(update.headers["content-type"]).toBe("application/json");
    const expected = {
      server_name: "Renamed",
      port_https: DEFAULT_SERVER_CONFIG.port_https,
      port_http: DEFAULT_SERVER_CONFIG.port_http,
      drive_list: ["C:", "E:"],
      hot_keys: [
        ...DEFAULT_SERVER_CONFIG.hot_keys!,
        { name: "current_path", hot_key: "ctrl+alt+k", param: "http://localhost/search" },
      ],
      open_link_after_boot: true,
      hide_console_on_startup: DEFAULT_SERVER_CONFIG.hide_console_on_startup,
      max_batch: 2000,
    };
    expect(update.rawBody).toBe(JSON.stringify({ current_password: PASSWORD, ...expected }));
    expect(storedConfig(fake.state)).toEqual(expected);

    await answerQuestion(page, "Restart");
    await expect.poll(() => bridge.invocationsOf("exit_for_relaunch").length).toBe(1);
    await waitForToast(page, "Server restart initiated");
    expect(app.path()).toBe("/settings");
    expect((await app.storage()).access_token).toBe(DEFAULT_TOKEN);
  });

  test("a refused save keeps the form and the current password; no rows are sent as null", async ({
    app,
    page,
    fake,
  }) => {
    await openSettings(page, app);
    const config = card(page, "system-config");
    await config.getByRole("button", { name: "Delete" }).click();
    await expect(config.locator(".hot-key-row")).toHaveCount(0);
    await config.locator('input[name="current-password"]').fill("wrong");
    await config.getByRole("button", { name: "Update Configuration" }).click();
    await waitForToast(page, "Failed to update configuration");
    await expect(config.locator('input[name="current-password"]')).toHaveValue("wrong");
    await expect(question(page)).toHaveCount(0);
    expect(JSON.parse(fake.log.of("POST", "/api/update_config")[0].rawBody).hot_keys).toBeNull();
    expect(storedConfig(fake.state).hot_keys).toEqual(DEFAULT_SERVER_CONFIG.hot_keys);
  });

  test("the number fields refuse fractions and send whole numbers", async ({ app, page, fake }) => {
    await openSettings(page, app);
    const config = card(page, "system-config");
    for (const [field, typed, kept] of [
      ["port-https", "8443.5", DEFAULT_SERVER_CONFIG.port_https],
      ["port-http", "80.25", DEFAULT_SERVER_CONFIG.port_http],
      ["max-batch", "1500.5", DEFAULT_SERVER_CONFIG.max_batch],
    ] as const) {
      await config.locator(`input[name="${field}"]`).fill(typed);
      await config.locator(`input[name="${field}"]`).blur();
      await expect(config.locator(`input[name="${field}"]`)).toHaveValue(String(kept));
    }
    await config.locator('input[name="current-password"]').fill(PASSWORD);
    await config.getByRole("button", { name: "Update Configuration" }).click();
    await waitForToast(page, "Configuration updated successfully");
    const body = JSON.parse(fake.log.of("POST", "/api/update_config")[0].rawBody);
    expect([body.port_https, body.port_http, body.max_batch]).toEqual([
      DEFAULT_SERVER_CONFIG.port_https,
      DEFAULT_SERVER_CONFIG.port_http,
      DEFAULT_SERVER_CONFIG.max_batch,
    ]);
  });

  test("the recorder: bare modifiers wait, Escape keeps the value, Shift+A is shift+a, clear empties, blur ends", async ({
    app,
    page,
  }) => {
    await openSettings(page, app);
    const box = card(page, "system-config").locator(".hot-key-row").first().locator(".hot-key-box");
    const caps = box.locator(".key-cap");
    await expect(caps).toHaveText(["Ctrl", "Alt", "Q"]);

    await box.click();
    await page.keyboard.down("Control");
    await expect(box).toHaveText("Press keys...");
    await page.keyboard.press("Escape");
    await page.keyboard.up("Control");
    await expect(caps).toHaveText(["Ctrl", "Alt", "Q"]);

    await box.press("Enter");
    await expect(box).toHaveClass(/recording/);
    await page.keyboard.press("Shift+A");
    await expect(caps).toHaveText(["Shift", "A"]);

    await card(page, "system-config").locator(".hot-key-clear").click();
    await expect(box).toHaveText("Click to record hotkey");
    await expect(box).not.toHaveClass(/recording/);

    await box.click();
    await page.locator('input[name="server-name"]').focus();
    await expect(box).not.toHaveClass(/recording/);
    await expect(box).toHaveText("Click to record hotkey");
  });
});

test.describe("in a plain browser", () => {
  test.use({ bridgeInstalled: false });

  test("a restart after a password change still sends the relaunch, signs out and stays open", async ({
    app,
    page,
    fake,
  }) => {
    // A server that keeps the token through the password change answers the relaunch with 2xx.
    fake.script("POST", "/api/change_password", { status: 200, body: {} });
    await openSettings(page, app);
    await page.getByRole("button", { name: "Change Password" }).click();
    await answerQuestion(page, "Restart");
    await expect(page).toHaveURL(/\/login$/);
    expect(fake.log.of("GET", "/api/relaunch")).toHaveLength(1);
    expect(relaunchCount(fake.state)).toBe(1);
    await waitForToast(page, "Server restart initiated");
    expect((await app.storage()).access_token).toBeUndefined();
    await expect(page.locator(".login-card")).toBeVisible();
  });

  test("a relaunch that is never answered still ends on /login after the call bound", async ({
    app,
    page,
    fake,
  }) => {
    fake.script("POST", "/api/change_password", { status: 200, body: {} });
    fake.script("GET", "/api/relaunch", { mode: "hang" });
    await openSettings(page, app);
    await page.clock.install();
    await page.getByRole("button", { name: "Change Password" }).click();
    await answerQuestion(page, "Restart");
    await expect.poll(() => fake.log.of("GET", "/api/relaunch").length).toBe(1);
    await page.clock.fastForward(30_000);
    await expect(page).toHaveURL(/\/login$/);
    expect((await app.storage()).access_token).toBeUndefined();
  });
});
