// The sign-in view against the fake server: forwarding with a token, the user agreement, the sign-in
// itself and its failures, validation and the language menu.
import { startDelayProxy } from "../fake-server/delayProxy";
import { loginSettings, DEFAULT_ACCOUNTS } from "../fake-server/endpoints/login";
import zh from "../../src/locales/zh";
import { expect, test } from "./support/fixtures";
import { closedPort, recordToasts, toasts } from "./support/sign-in";
import type { Page } from "@playwright/test";

const [USERNAME, PASSWORD] = Object.entries(DEFAULT_ACCOUNTS)[0];
const EN = { locale: "en" };

const agreementDialog = (page: Page) => page.getByRole("dialog", { name: "User Agreement" });

async function signIn(page: Page, username = USERNAME, password = PASSWORD) {
  await page.getByPlaceholder("Enter your username").fill(username);
  await page.getByPlaceholder("Enter your password").fill(password);
  await page.getByRole("button", { name: "Login", exact: true }).click();
}

test.beforeEach(async ({ page }) => {
  await recordToasts(page);
});

test("a stored token forwards to the file search and the form is never drawn", async ({
  app,
  page,
  fake,
}) => {
  await page.addInitScript(() => {
    new MutationObserver(() => {
      if (document.querySelector(".login-card")) Object.assign(window, { __loginFormSeen: true });
    }).observe(document, { childList: true, subtree: true });
  });
  await app.open("/login", { signedIn: true, storage: EN });
  await expect(page).toHaveURL(/\/search$/);
  expect(await page.evaluate(() => "__loginFormSeen" in window)).toBe(false);
  expect(
    fake.log.all().filter((entry) => entry.path === "/api/agreement" || entry.path === "/api/login"),
  ).toEqual([]);
});

test.describe("the user agreement", () => {
  test("is cleaned, cannot be dismissed, is stored under the URL it came from and is not asked again", async ({
    app,
    page,
    fake,
  }) => {
    loginSettings(fake.state).agreement =
      '<h2 style="position:fixed;inset:0">Terms</h2><script>window.__agreementRan = 1</script>' +
      '<p onclick="window.__agreementRan = 2"><b>Bold</b> and <a href="https://example.test/t">a link</a></p>' +
      "<style>body { display: none }</style><form><input name=x><button>Send</button></form>" +
      "<ul><li>one</li><li>two</li></ul>";
    await app.open("/login", { storage: EN });
    const dialog = agreementDialog(page);
    await expect(dialog).toBeVisible();

    const content = dialog.locator(".agreement-content");
    await expect(content.locator("h2")).toHaveText("Terms");
    await expect(content.locator("b")).toHaveText("Bold");
    await expect(content.locator("li")).toHaveText(["one", "two"]);
    await expect(content.locator("a")).toHaveAttribute("href", "https://example.test/t");
    await expect(content.locator("a")).toHaveAttribute("target", "_blank");
    await expect(content.locator("script, style, form, input, button, [onclick], [style]")).toHaveCount(0);
    await content.locator("p").click({ position: { x: 2, y: 2 } });
    expect(await page.evaluate(() => (window as { __agreementRan?: number }).__agreementRan)).toBeUndefined();

    await page.keyboard.press("Escape");
    await page.mouse.click(3, 3);
    await expect(dialog).toBeVisible();
    await expect(dialog.getByRole("button", { name: /close/i })).toHaveCount(0);

    await dialog.getByRole("button", { name: "Agree and Continue" }).click();
    await expect(dialog).toBeHidden();
    expect((await app.storage())[`agreement_accepted_${fake.url}`]).toBe("true");
    expect(await toasts(page)).toContainEqual({ type: "success", text: "User agreement accepted" });

    const agreementRequests = () => fake.log.all().filter((entry) => entry.path === "/api/agreement").length;
    expect(agreementRequests()).toBe(1);
    await page.reload();
    await signIn(page);
    await expect(page).toHaveURL(/\/search$/);
    expect(agreementRequests()).toBe(1);
  });

  test("is asked for again when the field names the same server by another text", async ({
    app,
    page,
    fake,
  }) => {
    await app.open("/login", { storage: { ...EN, [`agreement_accepted_${fake.url}`]: "true" } });
    await expect(page.getByRole("button", { name: "Login", exact: true })).toBeVisible();
    const sameServer = fake.url.replace("127.0.0.1", "localhost");
    const field = page.getByPlaceholder("Enter API base URL (e.g. http://localhost:80)");
    await field.fill(sameServer);
    await field.press("Tab");
    const dialog = agreementDialog(page);
    await expect(dialog).toBeVisible();
    await dialog.getByRole("button", { name: "Agree and Continue" }).click();
    const stored = await app.storage();
    expect(stored.apiBaseUrl).toBe(sameServer);
    expect(stored[`agreement_accepted_${sameServer}`]).toBe("true");
  });

  test("a sign-in to a server whose agreement is not accepted asks for it first", async ({
    app,
    page,
    fake,
  }) => {
    const silent = `http://127.0.0.1:${await closedPort()}`;
    await app.open("/login", {
      baseUrl: silent,
      storage: { ...EN, scan_config: '{"startPort":2,"endPort":1}' },
    });
    await page
      .getByRole("dialog", { name: "Port Scan" })
      .getByRole("button", { name: "Close", exact: true })
      .click();
    await page.getByPlaceholder("Enter API base URL (e.g. http://localhost:80)").fill(fake.url);
    await page.getByPlaceholder("Enter your username").fill(USERNAME);
    await page.getByPlaceholder("Enter your password").fill(PASSWORD);
    await page.getByPlaceholder("Enter your password").press("Enter");
    const dialog = agreementDialog(page);
    await expect(dialog).toBeVisible();
    expect(fake.log.all().some((entry) => entry.path === "/api/login")).toBe(false);
    await dialog.getByRole("button", { name: "Agree and Continue" }).click();
    await expect(page).toHaveURL(/\/search$/);
    expect((await app.storage())[`agreement_accepted_${fake.url}`]).toBe("true");
    expect(
      fake.log.all().filter((entry) => entry.method === "POST" && entry.path === "/api/login"),
    ).toHaveLength(1);
  });

  test.describe("that the server cannot provide", () => {
    const cases = [
      { name: "a dropped connection", failure: { mode: "drop" as const }, warned: true },
      {
        name: "a reply that is not JSON",
        failure: { status: 200, body: "<html>terms</html>" },
        warned: true,
      },
      { name: "a 404", failure: { status: 404 }, warned: false },
      // Not an agreement: no empty dialog whose acceptance would be remembered for the server.
      { name: 'a 200 {"error"}', failure: { body: { error: "store locked" } }, warned: true },
    ];
    for (const { name, failure, warned } of cases) {
      test(`does not block the sign-in: ${name}`, async ({ app, page, fake }) => {
        fake.script("GET", "/api/agreement", failure);
        await app.open("/login", { storage: EN });
        await expect.poll(() => fake.log.all().some((e) => e.path === "/api/agreement")).toBe(true);
        await signIn(page);
        await expect(page).toHaveURL(/\/search$/);
        expect((await app.storage()).access_token).toBe(loginSettings(fake.state).issued[0]);
        const warnings = (await toasts(page)).filter(
          (toast) => toast.text === "Failed to load user agreement",
        );
        expect(warnings.length > 0).toBe(warned);
        expect(warnings.every((toast) => toast.type === "warning")).toBe(true);
        expect((await app.storage())[`agreement_accepted_${fake.url}`]).toBeUndefined();
      });
    }
  });
});

test.describe("signing in", () => {
  const accepted = (url: string) => ({ ...EN, [`agreement_accepted_${url}`]: "true" });

  test("stores the token the server hands out and opens the file search", async ({ app, page, fake }) => {
    fake.script("POST", "/api/login", { delayMs: 800, times: 1 });
    await app.open("/login", { storage: accepted(fake.url) });
    await signIn(page, USERNAME, PASSWORD);
    await expect(page.locator(".login-button")).toHaveClass(/is-loading/);
    await expect(page).toHaveURL(/\/search$/);
    const [token] = loginSettings(fake.state).issued;
    expect((await app.storage()).access_token).toBe(token);
    const login = fake.log.all().find((entry) => entry.method === "POST" && entry.path === "/api/login")!;
    expect(JSON.parse(login.rawBody)).toEqual({ username: USERNAME, password: PASSWORD });
    expect(login.headers["content-type"]).toBe("application/json");
    expect(login.headers.authorization).toBeUndefined();
  });

  const refusals = [
    { name: "a wrong password", script: undefined, password: `${PASSWORD}x` },
    { name: "a password with an extra space", script: undefined, password: `${PASSWORD} ` },
    { name: "a 2xx without a token", script: { status: 200, body: { message: "ok" } }, password: PASSWORD },
    {
      name: "a 2xx with an empty token",
      script: { status: 200, body: { access_token: "" } },
      password: PASSWORD,
    },
  ];
  for (const { name, script, password } of refusals) {
    test(`says "Login failed" and stores nothing on ${name}`, async ({ app, page, fake }) => {
      if (script) fake.script("POST", "/api/login", script);
      await app.open("/login", { storage: accepted(fake.url) });
      await signIn(page, USERNAME, password);
      await expect
        .poll(async () => (await toasts(page)).map((toast) => toast.text))
        .toContain("Login failed");
      expect((await toasts(page)).find((toast) => toast.text === "Login failed")?.type).toBe("error");
      await expect(page).toHaveURL(/\/login$/);
      expect((await app.storage()).access_token).toBeUndefined();
      await expect(page.getByPlaceholder("Enter your username")).toHaveValue(USERNAME);
      await expect(page.getByPlaceholder("Enter your password")).toHaveValue(password);
    });
  }

  test("is busy while the agreement is awaited, and a second press sends nothing more", async ({
    app,
    page,
    fake,
  }) => {
    fake.script("GET", "/api/agreement", { delayMs: 1500, times: 1 });
    await app.open("/login", { storage: EN });
    await page.getByPlaceholder("Enter your username").fill(USERNAME);
    await page.getByPlaceholder("Enter your password").fill(PASSWORD);
    await page.getByPlaceholder("Enter your password").press("Enter");
    await expect(page.locator(".login-button")).toHaveClass(/is-loading/);
    await page.getByPlaceholder("Enter your password").press("Enter");
    await page.locator(".login-button").dispatchEvent("click");
    await agreementDialog(page).getByRole("button", { name: "Agree and Continue" }).click();
    await expect(page).toHaveURL(/\/search$/);
    expect(fake.log.of("POST", "/api/login")).toHaveLength(1);
  });

  test('a sign-in that is never answered ends with "Login failed", and Login works again', async ({
    app,
    page,
    fake,
  }) => {
    fake.script("POST", "/api/login", { mode: "hang", times: 1 });
    await app.open("/login", { storage: accepted(fake.url) });
    // From here on (the probe of the stored server keeps its own clock) time moves when told.
    await page.clock.install();
    await signIn(page);
    await expect(page.locator(".login-button")).toHaveClass(/is-loading/);
    await page.clock.fastForward(30_000);
    await expect.poll(async () => (await toasts(page)).map((toast) => toast.text)).toEqual(["Login failed"]);
    await expect(page.locator(".login-button")).not.toHaveClass(/is-loading/);
    await page.locator(".login-button").click();
    await expect(page).toHaveURL(/\/search$/);
  });

  test("shows the failure's own text when the server cannot be reached", async ({ app, page }) => {
    const silent = `http://127.0.0.1:${await closedPort()}`;
    // The silent server starts a scan; an empty range keeps it from probing anything.
    await app.open("/login", {
      baseUrl: silent,
      storage: { ...EN, scan_config: '{"startPort":2,"endPort":1}' },
    });
    const scan = page.getByRole("dialog", { name: "Port Scan" });
    await expect(scan).toBeVisible();
    await scan.getByRole("button", { name: "Close", exact: true }).click();
    await signIn(page);
    await expect
      .poll(async () => (await toasts(page)).filter((toast) => toast.type === "error"))
      .toEqual([{ type: "error", text: "Failed to fetch" }]);
    await expect(page).toHaveURL(/\/login$/);
    expect((await app.storage()).access_token).toBeUndefined();
  });
});

test.describe("the form", () => {
  test("keeps the rule messages in the language it opened in", async ({ app, page, fake }) => {
    await app.open("/login", { storage: { ...EN, [`agreement_accepted_${fake.url}`]: "true" } });
    await page.getByText("Language").click();
    await page.getByRole("menuitem", { name: "Chinese" }).click();
    await expect(page.locator(".login-title")).toHaveText(zh.app.title);
    expect((await app.storage()).locale).toBe("zh");
    await page.getByRole("button", { name: zh.login.loginButton, exact: true }).click();
    await expect(page.getByText("Please input username")).toBeVisible();
    await expect(page.getByText("Please input password")).toBeVisible();
    expect(fake.log.all().some((entry) => entry.path === "/api/login")).toBe(false);
  });

  test("stores an invalid URL when committed but does not sign in with it", async ({ app, page, fake }) => {
    await app.open("/login", { storage: { ...EN, [`agreement_accepted_${fake.url}`]: "true" } });
    const field = page.getByPlaceholder("Enter API base URL (e.g. http://localhost:80)");
    await field.fill("not a url");
    await field.press("Tab");
    await expect(page.getByText("Please enter a valid URL")).toBeVisible();
    expect((await app.storage()).apiBaseUrl).toBe("not a url");
    await signIn(page);
    await expect(page.getByText("Please enter a valid URL")).toBeVisible();
    expect(fake.log.all().some((entry) => entry.path === "/api/login")).toBe(false);
    await field.fill("");
    await field.press("Tab");
    await expect(page.getByText("Please input API base URL")).toBeVisible();
  });

  test("fills the window's height exactly, so the page never scrolls", async ({ app, page, fake }) => {
    await app.open("/login", { storage: { ...EN, [`agreement_accepted_${fake.url}`]: "true" } });
    await expect(page.locator(".login-card")).toBeVisible();
    const box = await page.evaluate(() => {
      const shown = document.querySelector(".login-page")!.getBoundingClientRect();
      const root = document.documentElement;
      return {
        top: shown.top,
        height: shown.height,
        window: innerHeight,
        scrolls: root.scrollHeight - root.clientHeight,
      };
    });
    expect(box).toEqual({ top: 0, height: box.window, window: box.window, scrolls: 0 });
  });

  test("stores the server's version once the stored server answers", async ({ app, page, fake }) => {
    fake.state.version = "7.1.0";
    await app.open("/login", { storage: { ...EN, [`agreement_accepted_${fake.url}`]: "true" } });
    await expect.poll(async () => (await app.storage()).ver).toBe("7.1.0");
    await expect(page.getByRole("dialog", { name: "Port Scan" })).toHaveCount(0);
  });
});

test.describe("a stored server on a slow link", () => {
  test("answering after a second is taken as present, and the view says it is checking", async ({
    app,
    page,
    fake,
  }) => {
    // Half a second for the connection's handshake and as much for the probe itself: its answer
    // comes after a second, where the scan's per-port time-out is 300 ms.
    const link = await startDelayProxy({ targetPort: fake.port, roundTripMs: 500 });
    try {
      await app.open("/login", {
        baseUrl: link.url,
        storage: { ...EN, [`agreement_accepted_${link.url}`]: "true" },
      });
      const checking = page.getByRole("status").filter({ hasText: "Checking the server..." });
      await expect(checking).toBeVisible();
      // The version is fetched only once the probe has found the server.
      await expect.poll(async () => (await app.storage()).ver).toBe(fake.state.version);
      await expect(checking).toHaveCount(0);
      await expect(page.getByRole("dialog", { name: "Port Scan" })).toHaveCount(0);
    } finally {
      await link.close();
    }
  });
});
