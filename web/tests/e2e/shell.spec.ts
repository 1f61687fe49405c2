// The application frame in the browser: guard, base URL, bar, theme, language, version badge,
// sign-out, host events and the headers every server call carries.
import { readFileSync } from "node:fs";
import ts from "typescript";
import type { Page } from "@playwright/test";
import { DEFAULT_TOKEN } from "../fake-server/server";
import { expect, test } from "./support/fixtures";

const GUARDED = ["/search", "/content-search", "/quick-launcher", "/launcher-panel", "/settings"];
const SEARCH_BOX = 'input[autofocus], .search-input input, input[aria-label="Search Content"]';
/** A folder whose base64 holds "+", "/" and "=" padding, besides non-ASCII letters. */
const FOLDER = "D:\\ÿ\\Москва";
const PARAMS = Buffer.from(JSON.stringify({ path: FOLDER }), "utf8").toString("base64");

const base64Json = (value: unknown) => Buffer.from(JSON.stringify(value), "utf8").toString("base64");
const navEntries = (page: Page) => page.locator(".app-nav-group").first().locator(".app-nav-entry");
const searchParamNames = (page: Page) => [...new URL(page.url()).searchParams.keys()];

/** Records the page's key-downs on the document, to observe the synthetic focus shortcut. */
async function recordKeyDowns(page: Page): Promise<void> {
  await page.evaluate(() => {
    const seen: object[] = [];
    (window as unknown as { __keys: object[] }).__keys = seen;
    document.addEventListener("keydown", (e) =>
      seen.push({
        key: e.key,
        code: e.code,
        altKey: e.altKey,
        ctrlKey: e.ctrlKey,
        shiftKey: e.shiftKey,
        metaKey: e.metaKey,
        bubbles: e.bubbles,
        cancelable: e.cancelable,
      }),
    );
  });
}

/** Lets the page settle after an event that should change nothing: the focus shortcut arrives later
 * than any navigation or focus the event could have caused. */
async function settleAfterEvent(page: Page, bridge: { emit(p: Page, e: string, v: unknown): Promise<void> }) {
  await recordKeyDowns(page);
  await bridge.emit(page, "trigger-text-select", "");
  await page.waitForFunction(() => (window as unknown as { __keys: object[] }).__keys.length > 0);
}

async function addProbeSearchBox(page: Page): Promise<void> {
  await page.evaluate(() => {
    const box = document.createElement("div");
    box.className = "search-input";
    box.innerHTML = '<input id="probe">';
    document.body.append(box);
    (document.activeElement as HTMLElement | null)?.blur();
  });
}

test.describe("sign-in guard", () => {
  for (const path of GUARDED) {
    test(`${path} without a token lands on /login`, async ({ app, page }) => {
      await app.open(path);
      await expect(page).toHaveURL(/\/login$/);
    });

    test(`${path} opens with any token, whatever the server thinks of it`, async ({ app, page, fake }) => {
      fake.state.tokens.clear();
      await app.open(path, { storage: { access_token: "not-known-to-the-server" } });
      await expect(page.locator(".app-nav")).toBeVisible();
      expect(app.path()).toBe(path);
    });
  }

  test("the start page leads to /login, an unknown path shows the bare frame", async ({ app, page }) => {
    await app.open("/");
    await expect(page).toHaveURL(/\/login$/);
    await app.open("/no-such-view");
    await expect(page.locator(".app-nav")).toBeVisible();
    expect(app.path()).toBe("/no-such-view");
    await expect(page.locator(".app-sign-out")).toHaveCount(0);
  });
});

test.describe("server base URL", () => {
  for (const [label, stored] of [
    ["none stored", null],
    ["an empty one stored", ""],
  ] as const) {
    test(`${label}: the default for an http page is used`, async ({ app, page }) => {
      await page.route("http://localhost:80/api/ver", (route) =>
        route.fulfill({ json: { ver: "from-default" }, headers: { "Access-Control-Allow-Origin": "*" } }),
      );
      await app.open("/settings", { baseUrl: stored, signedIn: true });
      await expect(page.locator(".app-version-badge")).toHaveText("Version: from-default");
    });
  }

  test("a stored URL is used as stored, a trailing slash included", async ({ app, page, fake }) => {
    await app.open("/settings", { baseUrl: `${fake.url}/`, signedIn: true });
    await fake.log.waitFor((e) => e.rawPath === "//api/ver");
    await expect.poll(() => app.consoleWith("Failed to fetch /api/ver:").length).toBeGreaterThan(0);
    await expect(page.locator(".app-version-badge")).toHaveCount(0);
  });
});

test.describe("navigation bar", () => {
  const LANGUAGES = [
    {
      locale: "en",
      entries: ["Search", "Content Search", "Quick Launcher", "Launcher Panel", "Settings"],
      language: "Language: English",
      logout: "Logout",
    },
    {
      locale: "zh",
      entries: ["搜索", "内容搜索", "快速启动器", "启动器面板", "设置"],
      language: "语言: 中文",
      logout: "退出登录",
    },
  ];

  for (const { locale, entries, language, logout } of LANGUAGES) {
    test(`shows its entries in ${locale}`, async ({ app, page }) => {
      await app.open("/settings", { signedIn: true, storage: { locale } });
      await expect(navEntries(page)).toHaveText(entries);
      await expect(page.locator(".app-language-switch")).toHaveText(language);
      await expect(page.locator(".app-sign-out")).toHaveText(logout);
      await expect(page.locator(".app-nav-entry.active")).toHaveText(entries[4]);
    });
  }

  test("is absent on /login while the theme button stays", async ({ app, page }) => {
    await app.open("/login");
    await expect(page.locator(".app-theme-button")).toBeVisible();
    await expect(page.locator(".app-nav")).toHaveCount(0);
  });

  test("navigates on a click and marks the new entry", async ({ app, page }) => {
    await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
    await navEntries(page).getByText("Launcher Panel").click();
    await expect(page).toHaveURL(/\/launcher-panel$/);
    await expect(page.locator(".app-nav-entry.active")).toHaveText("Launcher Panel");
  });

  test("marks the current route's entry from the start, before the first version reply", async ({
    app,
    page,
    fake,
  }) => {
    // The first version reply is held back until the entry has been checked.
    let release: () => void = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(`${fake.url}/api/ver`, async (route) => {
      await held;
      await route.continue();
    });
    await app.open("/", { signedIn: true, storage: { locale: "en" } });
    await expect(page).toHaveURL(/\/search$/);
    await expect(page.locator(".app-nav-entry.active")).toHaveText("Search");
    expect(fake.log.of("GET", "/api/ver")).toHaveLength(0);
    release();
    await expect(page.locator(".app-version-badge")).toBeVisible();
    await expect(page.locator(".app-nav-entry.active")).toHaveText("Search");
  });

  test("suppresses the web view's own context menu", async ({ app, page }) => {
    await app.open("/settings", { signedIn: true });
    await expect(page.locator(".app-nav")).toBeVisible();
    const prevented = await page.evaluate(() => {
      const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.body.dispatchEvent(event);
      return event.defaultPrevented;
    });
    expect(prevented).toBe(true);
  });
});

test.describe("language", () => {
  test("starts in Chinese when nothing is stored, and the switch toggles and stores", async ({
    app,
    page,
  }) => {
    await app.open("/settings", { signedIn: true });
    const switcher = page.locator(".app-language-switch");
    await expect(switcher).toHaveText("语言: 中文");
    await switcher.click();
    await expect(switcher).toHaveText("Language: English");
    await expect(navEntries(page).first()).toHaveText("Search");
    expect((await app.storage()).locale).toBe("en");
    await switcher.click();
    await expect(switcher).toHaveText("语言: 中文");
    expect((await app.storage()).locale).toBe("zh");
  });

  test("an unknown stored code shows Chinese texts, English inline labels, and switches to Chinese", async ({
    app,
    page,
  }) => {
    await app.open("/settings", { signedIn: true, storage: { locale: "fr" } });
    await expect(navEntries(page)).toHaveText([
      "搜索",
      "内容搜索",
      "Quick Launcher",
      "Launcher Panel",
      "设置",
    ]);
    await page.locator(".app-language-switch").click();
    await expect(page.locator(".app-language-switch")).toHaveText("语言: 中文");
    await expect(navEntries(page).nth(2)).toHaveText("快速启动器");
    expect((await app.storage()).locale).toBe("zh");
  });
});

test.describe("theme", () => {
  test("toggles, is stored and survives a reload", async ({ app, page }) => {
    await app.open("/settings", { signedIn: true });
    const html = page.locator("html");
    await expect(page.locator(".app-nav")).toBeVisible();
    await expect(html).not.toHaveClass(/\bdark\b/);
    await page.locator(".app-theme-button").click();
    await expect(html).toHaveClass(/\bdark\b/);
    expect((await app.storage()).theme).toBe("dark");
    await page.reload();
    await expect(html).toHaveClass(/\bdark\b/);
    await page.locator(".app-theme-button").click();
    await expect(html).not.toHaveClass(/\bdark\b/);
    expect((await app.storage()).theme).toBe("light");
    await page.reload();
    await expect(page.locator(".app-nav")).toBeVisible();
    await expect(html).not.toHaveClass(/\bdark\b/);
  });
});

test.describe("version badge", () => {
  test("shows and stores the version of a server that answers, and refreshes after navigating", async ({
    app,
    page,
    fake,
  }) => {
    await app.open("/settings", { signedIn: true, storage: { ver: "0.1" } });
    const badge = page.locator(".app-version-badge");
    await expect(badge).toHaveText("Version: 3.2.1");
    expect((await app.storage()).ver).toBe("3.2.1");
    fake.state.version = "3.3.0";
    await navEntries(page).first().click();
    await expect(badge).toHaveText("Version: 3.3.0");
    for (const entry of fake.log.of("GET", "/api/ver"))
      expect(entry.headers).not.toHaveProperty("authorization");
  });

  for (const [label, stored, expected] of [
    ["keeps the stored version", "1.0.0", "Version: 1.0.0"],
    ["stays hidden without one", undefined, null],
  ] as const) {
    test(`with the server down ${label}`, async ({ app, page }) => {
      await app.open("/settings", {
        signedIn: true,
        baseUrl: "http://127.0.0.1:1",
        storage: stored ? { ver: stored } : {},
      });
      await expect.poll(() => app.consoleWith("Failed to fetch /api/ver:").length).toBeGreaterThan(0);
      if (expected) await expect(page.locator(".app-version-badge")).toHaveText(expected);
      else await expect(page.locator(".app-version-badge")).toHaveCount(0);
    });
  }

  test("a server that never answers leaves the stored version and does not hold back the host events", async ({
    app,
    page,
    fake,
    bridge,
  }) => {
    fake.script("GET", "/api/ver", { mode: "hang" });
    await app.open("/settings", { signedIn: true, storage: { ver: "0.9" } });
    await expect(page.locator(".app-version-badge")).toHaveText("Version: 0.9");
    await bridge.waitForListening(page, "navigate-with-params");
    await bridge.emit(page, "navigate", "/launcher-panel");
    await expect(page).toHaveURL(/\/launcher-panel$/);
  });

  for (const [label, body] of [
    ["without ver", {}],
    ["with an empty ver", { ver: "" }],
    ["with a ver that is no text", { ver: 7 }],
  ] as const) {
    test(`a reply ${label} stores and shows nothing`, async ({ app, page, fake, bridge }) => {
      fake.script("GET", "/api/ver", { status: 200, body });
      await app.open("/settings", { signedIn: true });
      // The listeners follow the first version refresh, so the reply has been handled by then.
      await bridge.waitForListening(page, "navigate-with-params");
      await expect(page.locator(".app-version-badge")).toHaveCount(0);
      expect(await app.storage()).not.toHaveProperty("ver");
    });
  }
});

test.describe("sign-out", () => {
  test("forgets token, version and remote servers, keeps the rest, and goes to /login", async ({
    app,
    page,
    fake,
  }) => {
    const kept = { locale: "en", theme: "dark", scan_config: '{"a":1}', apiBaseUrl: fake.url };
    await app.open("/settings", { signedIn: true, storage: { ...kept, ver: "old", remote_servers: "[]" } });
    await page.locator(".app-sign-out").click();
    await expect(page).toHaveURL(/\/login$/);
    await expect.poll(async () => (await app.storage()).ver).toBe("3.2.1");
    const storage = await app.storage();
    expect(storage).not.toHaveProperty("access_token");
    expect(storage).not.toHaveProperty("remote_servers");
    expect(storage).toMatchObject(kept);
  });
});

test.describe("host events", () => {
  test.beforeEach(async ({ app, page, bridge }) => {
    await app.open("/settings", { signedIn: true });
    await bridge.waitForListening(page, "navigate-with-params");
  });

  test("listeners are registered in order after the start-up one", async ({ bridge }) => {
    expect(bridge.listenedEvents()).toEqual([
      "navigate",
      "trigger-text-select",
      "navigate",
      "navigate-with-params",
      "download-failed",
    ]);
  });

  test('"download-failed" names the file in the client\'s language, as plain text', async ({
    page,
    bridge,
  }) => {
    await bridge.waitForListening(page, "download-failed");
    await bridge.emit(page, "download-failed", { name: "<b>report (1).txt</b>" });
    await expect(page.locator(".el-message--error")).toHaveText("下载失败：<b>report (1).txt</b>");
  });

  test('"trigger-text-select" sends Alt+"/" to the document', async ({ page, bridge }) => {
    await recordKeyDowns(page);
    await bridge.emit(page, "trigger-text-select", "");
    await page.waitForFunction(() => (window as unknown as { __keys: object[] }).__keys.length > 0);
    const keys = await page.evaluate(() => (window as unknown as { __keys: object[] }).__keys);
    expect(keys).toEqual([
      {
        key: "/",
        code: "Slash",
        altKey: true,
        ctrlKey: false,
        shiftKey: false,
        metaKey: false,
        bubbles: true,
        cancelable: true,
      },
    ]);
  });

  for (const [label, payload, query, warns] of [
    ["a plain route", "/launcher-panel", [], false],
    [
      "a route with base64 parameters",
      `/launcher-panel?${base64Json({ tab: "hot keys", n: 2 })}`,
      [
        ["tab", "hot keys"],
        ["n", "2"],
      ],
      false,
    ],
    ["a route with damaged parameters", "/launcher-panel?%%not-base64", [], true],
  ] as const) {
    test(`"navigate" with ${label} reaches the route and focuses the search box`, async ({
      app,
      page,
      bridge,
      fake,
    }) => {
      // The panel focuses its own filter once its first load settles; held, it leaves the focus alone.
      fake.script("GET", "/api/launcher_groups", { mode: "hang" });
      await addProbeSearchBox(page);
      await bridge.emit(page, "navigate", payload);
      await expect(page).toHaveURL(/\/launcher-panel(\?|$)/);
      await expect(page.locator("#probe")).toBeFocused();
      expect([...new URL(page.url()).searchParams]).toEqual(query);
      expect(app.consoleWith("Failed to parse route parameters:").length > 0).toBe(warns);
    });
  }

  test('"navigate" to the route already shown changes nothing and focuses nothing', async ({
    page,
    bridge,
  }) => {
    await addProbeSearchBox(page);
    const historyLength = await page.evaluate(() => history.length);
    await bridge.emit(page, "navigate", "/settings");
    await settleAfterEvent(page, bridge);
    expect(await page.evaluate(() => history.length)).toBe(historyLength);
    await expect(page.locator("#probe")).not.toBeFocused();
  });

  test('"navigate-with-params" to another route carries the parameter there without a reload', async ({
    page,
    bridge,
  }) => {
    await addProbeSearchBox(page);
    await page.evaluate(() => ((window as unknown as { __marker: number }).__marker = 1));
    await bridge.emit(page, "navigate-with-params", { params: PARAMS, route: "/content-search" });
    await expect(page).toHaveURL(/\/content-search\?/);
    expect(searchParamNames(page)).toEqual([PARAMS]);
    expect(await page.evaluate(() => (window as unknown as { __marker?: number }).__marker)).toBe(1);
    await expect
      .poll(() => page.evaluate((s) => !!document.activeElement?.matches(s), SEARCH_BOX))
      .toBe(true);
  });

  test('"navigate-with-params" to the route shown reloads it with the parameter in the address', async ({
    page,
    bridge,
  }) => {
    const reloaded = page.waitForEvent("load");
    await bridge.emit(page, "navigate-with-params", { route: "/settings", params: PARAMS });
    await reloaded;
    expect(new URL(page.url()).pathname).toBe("/settings");
    expect(searchParamNames(page)).toEqual([PARAMS]);
    const decoded = JSON.parse(Buffer.from(searchParamNames(page)[0], "base64").toString("utf8"));
    expect(decoded).toEqual({ path: FOLDER });
    await expect(page.locator(".app-nav")).toBeVisible();
  });

  for (const [label, payload] of [
    ["an empty route", { route: "", params: PARAMS }],
    ["empty params", { route: "/search", params: "" }],
    ["no object", ""],
    ["a route on another origin", { route: "http://elsewhere.test/search", params: PARAMS }],
    ["a protocol-relative route", { route: "//elsewhere.test/search", params: PARAMS }],
  ] as const) {
    test(`"navigate-with-params" with ${label} does nothing`, async ({ page, bridge }) => {
      await page.evaluate(() => ((window as unknown as { __marker: number }).__marker = 1));
      const before = page.url();
      await bridge.emit(page, "navigate-with-params", payload);
      await settleAfterEvent(page, bridge);
      expect(page.url()).toBe(before);
      expect(await page.evaluate(() => (window as unknown as { __marker?: number }).__marker)).toBe(1);
    });
  }
});

test.describe("without the host bridge", () => {
  test.use({ bridgeInstalled: false });

  test("logs the missing listeners and keeps working", async ({ app, page }) => {
    await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
    await expect.poll(() => app.consoleWith("Failed to setup hotkey navigation:").length).toBe(1);
    await expect.poll(() => app.consoleWith("bridge unavailable").length).toBeGreaterThan(1);
    await navEntries(page).getByText("Quick Launcher").click();
    await expect(page).toHaveURL(/\/quick-launcher$/);
  });
});

test.describe("server-call headers", () => {
  // The conventions module itself, compiled and run in the page against the fake server, so that the
  // headers are checked as the browser sends them, preflights included.
  const apiModule = ts.transpileModule(
    readFileSync(new URL("../../src/app/api.ts", import.meta.url), "utf8"),
    {
      compilerOptions: { target: ts.ScriptTarget.ES2020, module: ts.ModuleKind.ESNext },
    },
  ).outputText;

  // What each call carries, written out here rather than read from the table under test: the token
  // in the header ("header"), in the address ("query") or not at all, and whether it names the server.
  const CALLS: [
    name: string,
    method: string,
    path: string,
    token: "header" | "query" | "none",
    proxy: boolean,
  ][] = [
    ["ver", "GET", "/api/ver", "none", false],
    ["agreement", "GET", "/api/agreement", "none", false],
    ["login", "POST", "/api/login", "none", false],
    ["search", "POST", "/api/search", "header", false],
    ["contentSearch", "POST", "/api/content_search", "header", false],
    ["quickLauncher", "POST", "/api/quick_launcher", "header", false],
    ["locate", "GET", "/api/locate/", "header", true],
    ["download", "GET", "/api/download/", "query", false],
    ["openFile", "POST", "/api/openfile", "header", true],
    ["clipboard", "POST", "/api/clipboard", "header", false],
    ["iconsVec", "POST", "/api/icons_vec", "header", true],
    ["launcherGroups", "GET", "/api/launcher_groups", "header", false],
    ["saveLauncherGroups", "POST", "/api/launcher_groups", "header", false],
    ["remoteServers", "GET", "/api/login_remote", "header", false],
    ["addRemoteServers", "POST", "/api/login_remote", "header", false],
    ["deleteRemoteServers", "DELETE", "/api/login_remote", "header", false],
    ["changePassword", "POST", "/api/change_password", "header", false],
    ["relaunch", "GET", "/api/relaunch", "header", false],
    ["contentStatus", "POST", "/api/content_status", "header", false],
    ["mounts", "GET", "/api/mount", "header", false],
    ["mount", "POST", "/api/mount", "header", false],
    ["unmount", "POST", "/api/unmount", "header", false],
    ["rules", "GET", "/api/get_rules", "header", false],
    ["writeRules", "POST", "/api/write_rules", "header", false],
    ["writeRulesProgress", "GET", "/api/write_rules_progress", "header", false],
    ["config", "GET", "/api/get_config", "header", false],
    ["updateConfig", "POST", "/api/update_config", "header", false],
  ];
  // Calls that carry no body although they are no GET.
  const BODYLESS = new Set(["contentStatus"]);

  test("every endpoint carries exactly the headers of its kind", async ({ app, page, fake }) => {
    await app.open("/settings", { signedIn: true });
    await page.addScriptTag({
      type: "module",
      content: `${apiModule}\nwindow.__api = { ENDPOINTS, requestInit, apiUrl };`,
    });
    await page.waitForFunction(() => "__api" in window);
    const names = await page.evaluate(() =>
      Object.keys((window as unknown as { __api: { ENDPOINTS: object } }).__api.ENDPOINTS),
    );
    expect(names.sort()).toEqual(CALLS.map(([name]) => name).sort());
    for (const [name, method, path, token, proxy] of CALLS) {
      fake.log.clear();
      // A reply of its own for each call: the page reads it only if the server allowed its origin.
      fake.script(method, path, { status: 203, body: { answered: name }, times: 1 });
      const reply = await page.evaluate(
        async ([base, key]) => {
          type Api = {
            ENDPOINTS: Record<string, { path: string }>;
            requestInit(e: unknown, o: unknown): RequestInit;
            apiUrl(b: string, p: string): string;
          };
          const api = (window as unknown as { __api: Api }).__api;
          const ep = api.ENDPOINTS[key];
          const init = api.requestInit(ep, { proxy: "nas 2", body: { probe: "é" } });
          const response = await fetch(api.apiUrl(base, ep.path), init);
          return { status: response.status, body: (await response.json()) as unknown };
        },
        [fake.url, name] as const,
      );
      expect(reply, `${name} reply readable across origins`).toEqual({
        status: 203,
        body: { answered: name },
      });
      const [sent] = fake.log.all().filter((e) => e.method === method && e.path === path);
      expect(sent, name).toBeDefined();
      expect(sent.headers.authorization, name).toBe(token === "header" ? DEFAULT_TOKEN : undefined);
      expect(sent.headers["x-proxy"], name).toBe(proxy ? "nas 2" : undefined);
      expect(sent.headers["content-type"], name).toBe(method === "GET" ? undefined : "application/json");
      expect(sent.rawBody, name).toBe(method === "GET" || BODYLESS.has(name) ? "" : '{"probe":"é"}');
      expect(sent.headers.origin, name).toBe(app.origin);
      const preflights = fake.log.of("OPTIONS", path);
      const simple = method === "GET" && token !== "header" && !proxy;
      expect(preflights.length > 0, `${name} preflight`).toBe(!simple);
    }
  });
});
