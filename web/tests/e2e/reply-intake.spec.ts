// Server replies that are not quite as the wire describes them, against the three result views and
// the settings cards: every view stays whole, shows what it can use, and never writes a stand-in
// over what the server holds.
import type { Page } from "@playwright/test";
import { setLauncherGroups } from "../fake-server/endpoints/launcher-groups";
import { DEFAULT_ACCOUNTS } from "../fake-server/endpoints/login";
import { DEFAULT_SERVER_CONFIG } from "../fake-server/endpoints/server-config";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const FT = 133485408000000000;
const hit = (i: number) => ({
  name: `keep-${i}.txt`,
  full_path: `/srv/keep-${i}.txt`,
  server_name: "local",
  size: 2048,
  modified: FT,
  folder: false,
});

/** One window of ten rows, one of each odd kind; the null entry is left out, so nine are shown. */
const ODD_WINDOW = [
  hit(0),
  { ...hit(1), modified: null },
  { ...hit(2), modified: 1.5 },
  { ...hit(3), modified: "abc" },
  { ...hit(4), modified: undefined },
  { ...hit(5), name: 42, full_path: "/srv/deep/named-by-path.txt" },
  null,
  { ...hit(7), size: "12" },
  { ...hit(8), full_path: undefined },
  hit(9),
];
const SHOWN_NAMES = [0, 1, 2, 3, 4]
  .map((i) => `keep-${i}.txt`)
  .concat(["named-by-path.txt", "keep-7.txt", "keep-8.txt", "keep-9.txt"]);
const NO_TIME = [1, 2, 3, 4];
const NO_SIZE = 6;
const NO_PATH = 7;

interface ResultView {
  name: string;
  path: string;
  endpoint: string;
  input: string;
  menu: string;
  iconsKey: string;
  storage?: Record<string, string>;
}

const VIEWS: ResultView[] = [
  {
    name: "file search",
    path: "/search",
    endpoint: "/api/search",
    input: ".search-input input",
    menu: ".result-context-menu",
    iconsKey: "loadIcons",
  },
  {
    name: "content search",
    path: "/content-search",
    endpoint: "/api/content_search",
    input: "#content-search-input",
    menu: ".result-context-menu",
    iconsKey: "contentLoadIcons",
    storage: { contentSortByPref: "none" },
  },
  {
    name: "quick launcher",
    path: "/quick-launcher",
    endpoint: "/api/quick_launcher",
    input: "#quick-launcher-input",
    menu: ".quick-launcher-menu",
    iconsKey: "quickLauncherLoadIcons",
  },
];

const table = (page: Page) => page.locator("[data-testid=result-table]").first();
const bodyRows = (page: Page) => table(page).locator(".el-table__body tr.el-table__row");

/** The texts of one column, found by its header, for every shown row. */
async function column(page: Page, header: string): Promise<string[]> {
  const headers = await table(page).locator(".el-table__header th").allInnerTexts();
  const index = headers.findIndex((text) => text.trim() === header);
  expect(index, `a "${header}" column among ${JSON.stringify(headers)}`).toBeGreaterThanOrEqual(0);
  return bodyRows(page).evaluateAll(
    (rows, i) => rows.map((row) => (row.children[i] as HTMLElement).innerText.trim()),
    index,
  );
}

async function openWith(
  app: AppDriver,
  page: Page,
  fake: FakeServer,
  view: ResultView,
  reply: unknown,
  icons = false,
) {
  fake.script("POST", view.endpoint, { body: reply });
  await app.open(view.path, {
    signedIn: true,
    storage: { locale: "en", [view.iconsKey]: String(icons), ...view.storage },
  });
  await page.locator(view.input).fill("keep");
}

for (const view of VIEWS) {
  test.describe(view.name, () => {
    let pageErrors: string[];
    test.beforeEach(async ({ page }) => {
      pageErrors = [];
      page.on("pageerror", (error) => pageErrors.push(error.message));
      await recordToasts(page);
    });

    test("a window with odd rows shows the other rows whole and the odd ones' usable cells", async ({
      app,
      page,
      fake,
    }) => {
      await openWith(app, page, fake, view, { total: 10, data: ODD_WINDOW });
      await expect(bodyRows(page)).toHaveCount(SHOWN_NAMES.length);
      expect(await column(page, "Name")).toEqual(SHOWN_NAMES);
      const modified = await column(page, "Modified");
      modified.forEach((text, i) => expect(text === "", `time cell of row ${i}`).toBe(NO_TIME.includes(i)));
      const sizes = await column(page, "Size");
      sizes.forEach((text, i) => expect(text === "", `size cell of row ${i}`).toBe(i === NO_SIZE));
      expect((await column(page, "Full Path"))[NO_PATH]).toBe("");
      expect(pageErrors).toEqual([]);
      expect(await toasts(page)).toEqual([]);
    });

    test("the actions that need a path refuse a row without one, each with one error toast", async ({
      app,
      page,
      fake,
    }) => {
      const popups: string[] = [];
      page.on("popup", (popup) => popups.push(popup.url()));
      // The row first, so that its menu opens well inside the window.
      await openWith(app, page, fake, view, { total: 2, data: [{ ...hit(1), full_path: null }, hit(2)] });
      await expect(bodyRows(page)).toHaveCount(2);
      const refused = [
        ["Open", "Run failed"],
        ["Open as Admin", "Run as Admin failed"],
        ["Show in Folder", "Locate failed"],
        ["Download", "Download failed"],
        ["Copy", "File path is missing."],
        ["Cut", "File path is missing."],
        ["Preview", "Preview failed"],
      ];
      for (const [entry] of refused) {
        await bodyRows(page).first().click({ button: "right" });
        const menu = page.locator(view.menu);
        await menu
          .locator("[role=menuitem]")
          .filter({ hasText: new RegExp(`^\\s*${entry}\\s*$`) })
          .click();
        await expect(menu).toBeHidden();
        if (entry === "Preview") await page.keyboard.press("Escape");
      }
      await expect.poll(async () => (await toasts(page)).length).toBe(refused.length);
      expect(await toasts(page)).toEqual(refused.map(([, text]) => ({ type: "error", text })));
      const ACTION_PATHS = ["/api/openfile", "/api/locate/", "/api/download/", "/api/clipboard"];
      const sent = fake.log.all().filter((entry) => ACTION_PATHS.some((path) => entry.path.startsWith(path)));
      expect(sent.map((entry) => `${entry.method} ${entry.path}`)).toEqual([]);
      expect(popups).toEqual([]);
      expect(pageErrors).toEqual([]);
    });

    test("an oversized window shows only its rows and asks icons for those alone", async ({
      app,
      page,
      fake,
    }) => {
      const flood = Array.from({ length: 20_000 }, (_, i) => hit(i));
      await openWith(app, page, fake, view, { total: 20_000, data: flood }, true);
      await expect.poll(() => fake.log.of("POST", view.endpoint).length).toBeGreaterThan(0);
      const asked = JSON.parse(fake.log.of("POST", view.endpoint).at(-1)!.rawBody) as {
        start: number;
        end: number;
      };
      const windowRows = asked.end - asked.start + 1;
      await expect(bodyRows(page)).toHaveCount(windowRows);
      expect(await column(page, "Name")).toEqual(flood.slice(0, windowRows).map((row) => row.name));
      await expect.poll(() => fake.log.of("POST", "/api/icons_vec").length).toBeGreaterThan(0);
      const paths = fake.log.of("POST", "/api/icons_vec").flatMap((entry) => JSON.parse(entry.rawBody).paths);
      expect(paths).toEqual(flood.slice(0, windowRows).map((row) => row.full_path));
    });

    test("replies it cannot use at all fail with the search's own text, one after the other", async ({
      app,
      page,
      fake,
    }) => {
      const shapes = [
        { body: { error: "index locked" } },
        { body: { message: "index locked" } },
        { body: null },
        { body: [] },
        { redirect: "json" as const },
        { redirect: "html" as const },
      ];
      await openWith(app, page, fake, view, { data: {} });
      const failures = async () => (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`);
      await expect.poll(failures).toEqual(["error: Search failed"]);
      for (const [i, shape] of shapes.entries()) {
        fake.script("POST", view.endpoint, shape);
        await page.locator(view.input).fill(`keep ${i}`);
        await expect.poll(async () => (await failures()).length).toBe(i + 2);
      }
      expect(await failures()).toEqual(Array(shapes.length + 1).fill("error: Search failed"));
      await expect(table(page)).toBeVisible();
      expect(fake.log.all().filter((entry) => entry.path.startsWith("/gateway/"))).toEqual([]);
      expect(pageErrors).toEqual([]);
    });
  });
}

test.describe("settings", () => {
  const SIGNED_IN = { signedIn: true, storage: { locale: "en", ver: "3.2.1", remote_servers: "{}" } };
  const card = (page: Page, name: string) => page.locator(`[data-card="${name}"]`);
  const [, PASSWORD] = Object.entries(DEFAULT_ACCOUNTS)[0];

  async function saveConfig(page: Page, fake: FakeServer): Promise<Record<string, unknown>> {
    const config = card(page, "system-config");
    await config.locator('input[name="server-name"]').fill("Renamed");
    await config.locator('input[name="current-password"]').fill(PASSWORD);
    await config.getByRole("button", { name: "Update Configuration" }).click();
    await expect.poll(() => fake.log.of("POST", "/api/update_config").length).toBe(1);
    return JSON.parse(fake.log.of("POST", "/api/update_config")[0].rawBody) as Record<string, unknown>;
  }

  test.beforeEach(async ({ page }) => {
    await recordToasts(page);
  });

  test("a configuration sent with text numbers shows the server's values and saves them unchanged", async ({
    app,
    page,
    fake,
  }) => {
    const server = {
      ...DEFAULT_SERVER_CONFIG,
      port_https: 8443,
      port_http: 8080,
      max_batch: 250,
      drive_list: ["C:"],
    };
    fake.script("GET", "/api/get_config", {
      body: { ...server, port_https: "8443", port_http: "8080", max_batch: "250", drive_list: "C:" },
    });
    await app.open("/settings", SIGNED_IN);
    const config = card(page, "system-config");
    await expect(config.locator(".el-loading-mask")).toBeHidden();
    for (const [field, value] of [
      ["port-https", "8443"],
      ["port-http", "8080"],
      ["max-batch", "250"],
    ]) {
      await expect(config.locator(`input[name="${field}"]`)).toHaveValue(value);
    }
    await expect(config.locator('textarea[name="drive-list"]')).toHaveValue("C:");
    expect(await saveConfig(page, fake)).toEqual({
      current_password: PASSWORD,
      ...server,
      server_name: "Renamed",
    });
  });

  test("a configuration field that cannot be read is shown as not loaded and never saved", async ({
    app,
    page,
    fake,
  }) => {
    fake.script("GET", "/api/get_config", {
      body: { ...DEFAULT_SERVER_CONFIG, port_https: "8443 or so", open_link_after_boot: "maybe" },
    });
    await app.open("/settings", SIGNED_IN);
    const config = card(page, "system-config");
    await expect(config.locator(".el-loading-mask")).toBeHidden();
    await expect(config.locator('input[name="port-https"]')).toHaveValue("");
    await expect(config.locator('input[name="port-https"]')).toBeDisabled();
    await expect(config.locator('[data-field="open-link-after-boot"]')).toHaveClass(/is-disabled/);
    await expect(config.locator('input[name="port-http"]')).toHaveValue(
      String(DEFAULT_SERVER_CONFIG.port_http),
    );
    const sent = await saveConfig(page, fake);
    expect(Object.keys(sent)).not.toContain("port_https");
    expect(Object.keys(sent)).not.toContain("open_link_after_boot");
    expect(sent).toMatchObject({ port_http: DEFAULT_SERVER_CONFIG.port_http, server_name: "Renamed" });
  });

  test("null progress replies end the update in the error state after five polls, and the dialog closes", async ({
    app,
    page,
    fake,
  }) => {
    fake.script("GET", "/api/write_rules_progress", { body: null });
    await app.open("/settings", SIGNED_IN);
    const rules = card(page, "content-rules");
    await expect(rules.locator(".el-loading-mask")).toBeHidden();
    await rules.getByRole("button", { name: "Update Content Rules" }).click();
    const dialog = page.getByTestId("write-progress-dialog");
    const part = (name: string) => dialog.getByTestId(`write-progress-${name}`);
    await expect(part("bar")).toHaveAttribute("data-state", "exception");
    await expect(part("message")).toHaveText("Error: the progress reply cannot be read");
    expect(fake.log.of("GET", "/api/write_rules_progress").length).toBeGreaterThanOrEqual(5);
    await part("close").click();
    await expect(dialog).toBeHidden();
    await page.locator(".app-nav-entry").filter({ hasText: "Quick Launcher" }).click();
    await expect.poll(() => app.path()).toBe("/quick-launcher");
  });
});

test.describe("long server texts", () => {
  const LONG = "x".repeat(10_000);
  const pageWidth = (page: Page) =>
    page.evaluate(() => ({ scroll: document.documentElement.scrollWidth, view: window.innerWidth }));

  test("a long version is cut in its badge, whole in its tooltip, and Logout stays in reach", async ({
    app,
    page,
    fake,
  }) => {
    fake.state.version = LONG;
    await app.open("/search", { signedIn: true, storage: { locale: "en" } });
    const badge = page.locator(".app-version-badge");
    await expect(badge).toHaveAttribute("title", `Version: ${LONG}`);
    expect((await badge.boundingBox())!.width).toBeLessThan(300);
    const { scroll, view } = await pageWidth(page);
    expect(scroll).toBeLessThanOrEqual(view);
    await page.locator(".app-sign-out").click();
    await expect.poll(() => app.path()).toBe("/login");
  });

  test("a long group name is cut in its header and in the group list, whole in its tooltip", async ({
    app,
    page,
    fake,
  }) => {
    setLauncherGroups(fake.state, DEFAULT_TOKEN, [{ name: LONG, items: ["C:\\Tools\\app.exe"] }]);
    await app.open("/launcher-panel", { signedIn: true, storage: { locale: "en" } });
    const title = page.locator(".section-title");
    await expect(title).toHaveAttribute("title", LONG);
    expect((await pageWidth(page)).scroll).toBeLessThanOrEqual((await pageWidth(page)).view);
    await page.locator(".launcher-group-select").click();
    const option = page.locator(".el-select-dropdown__item").filter({ hasText: LONG });
    await expect(option).toBeVisible();
    await expect(option).toHaveAttribute("title", LONG);
    expect((await option.boundingBox())!.width).toBeLessThan((await pageWidth(page)).view);
    const { scroll, view } = await pageWidth(page);
    expect(scroll).toBeLessThanOrEqual(view);
  });
});
