// The client by keyboard alone: a walk through every view by the navigation bar, the keys a focused
// control keeps for itself, the bar on a narrow window, and the Add Server dialog typed into.
import type { Page } from "@playwright/test";
import { DEFAULT_ACCOUNTS } from "../fake-server/endpoints/login";
import { setLauncherGroups } from "../fake-server/endpoints/launcher-groups";
import { setSyntheticSearch, syntheticRow } from "../fake-server/endpoints/search";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const [USERNAME, PASSWORD] = Object.entries(DEFAULT_ACCOUNTS)[0];
const NAV_LABELS = {
  en: ["Search", "Content Search", "Quick Launcher", "Launcher Panel", "Settings"],
  zh: ["搜索", "内容搜索", "快速启动器", "启动器面板", "设置"],
};
const PRESETS = JSON.stringify([
  { id: "p1", name: "Mine", pageType: "search", createdAt: 1, updatedAt: 1, params: { search_content: "x" } },
]);
const NAV_PATHS = ["/search", "/content-search", "/quick-launcher", "/launcher-panel", "/settings"];

const bodyRows = (page: Page) => page.locator("[data-testid=result-table] .el-table__body tr.el-table__row");
/** What names the focused element to its user: its label, its placeholder, else its text. */
const focusedText = (page: Page) =>
  page.evaluate(() => {
    const element = document.activeElement as HTMLInputElement | null;
    if (!element) return "";
    return element.getAttribute("aria-label") ?? (element.placeholder || element.innerText.trim());
  });
/** Server calls other than preflights and the ones every view makes on its own. */
const actionCalls = (fake: FakeServer) =>
  fake.log
    .all()
    .filter((entry) => entry.method !== "OPTIONS")
    .map((entry) => `${entry.method} ${entry.path}`)
    .filter((call) => !/\/api\/(ver|search|launcher_groups|icon)/.test(call));

/** Presses Tab (or Shift+Tab) until the focused element shows `text`; fails after `limit` presses. */
async function tabTo(page: Page, text: string, options: { back?: boolean; limit?: number } = {}) {
  const key = options.back ? "Shift+Tab" : "Tab";
  for (let presses = 0; presses < (options.limit ?? 60); presses++) {
    await page.keyboard.press(key);
    if ((await focusedText(page)) === text) return;
  }
  throw new Error(`${text} was not reached by ${key}`);
}

/** Opens the presets panel from the search box by Tab and Enter; the focus lands on its first control. */
async function openPresetPanel(page: Page, title: string) {
  await tabTo(page, title);
  await page.keyboard.press("Enter");
  await expect(page.locator("[data-test=preset-panel]")).toBeVisible();
  await expect(page.locator("[data-test=preset-save]")).toBeFocused();
}
/** Presses ArrowDown in the open menu until `item` has the focus. */
async function arrowTo(page: Page, item: string) {
  const menu = page.getByRole("menu").filter({ visible: true });
  await expect(menu.getByRole("menuitem").first()).toBeFocused();
  for (let presses = 0; presses < 5; presses++) {
    if ((await focusedText(page)) === item) return;
    await page.keyboard.press("ArrowDown");
  }
  await expect(menu.getByRole("menuitem", { name: item })).toBeFocused();
}

test("signs in, reaches every view by the bar, switches the language and signs out, keyboard only", async ({
  app,
  page,
  fake,
}) => {
  setSyntheticSearch(fake.state, { total: 5 });
  await app.open("/login", { storage: { locale: "en" } });
  const agree = page.getByRole("button", { name: "Agree and Continue" });
  await expect(agree).toBeVisible();
  await tabTo(page, "Agree and Continue");
  await page.keyboard.press("Enter");
  await expect(agree).toBeHidden();

  await tabTo(page, "Enter your username");
  await page.keyboard.type(USERNAME);
  await page.keyboard.press("Tab");
  await page.keyboard.type(PASSWORD);
  await page.keyboard.press("Enter");
  await expect(page).toHaveURL(/\/search$/);
  await expect(page.locator(".search-input input")).toBeFocused();

  // The view's own keys: type, move to a hit, then Escape resets the view.
  await page.keyboard.type("hit");
  await expect(bodyRows(page)).toHaveCount(5);
  await page.keyboard.press("ArrowDown");
  await expect(bodyRows(page).first()).toHaveClass(/current-row/);
  await page.keyboard.press("Escape");
  await expect(page.locator(".search-input input")).toHaveValue("");

  const nav = page.getByRole("navigation");
  for (const [index, label] of NAV_LABELS.en.entries()) {
    await tabTo(page, label);
    await page.keyboard.press(index % 2 === 0 ? "Enter" : "Space");
    await expect(page).toHaveURL(new RegExp(`${NAV_PATHS[index]}$`));
    await expect(nav.getByRole("button", { name: label, exact: true })).toHaveAttribute(
      "aria-current",
      "page",
    );
    await expect(nav.locator("[aria-current=page]")).toHaveCount(1);
  }
  // Back along the bar with Shift+Tab: the first entry again.
  await tabTo(page, "Search", { back: true });
  await page.keyboard.press("Enter");
  await expect(page).toHaveURL(/\/search$/);

  await tabTo(page, "Language: English");
  await page.keyboard.press("Enter");
  await expect(nav.getByRole("button", { name: "语言: 中文" })).toBeFocused();
  await expect(nav.getByRole("button", { name: NAV_LABELS.zh[4], exact: true })).toBeVisible();

  await tabTo(page, "退出登录");
  await page.keyboard.press("Space");
  await expect(page).toHaveURL(/\/login$/);
  expect(await app.storage()).not.toHaveProperty("access_token");
});

test("every entry of the bar is a named control with a visible focus mark", async ({ app, page }) => {
  await app.open("/search", { signedIn: true, storage: { locale: "en" } });
  const nav = page.getByRole("navigation");
  for (const name of [...NAV_LABELS.en, "Language: English", "Logout"]) {
    const control = nav.getByRole("button", { name, exact: true });
    await control.focus();
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Tab");
    await expect(control).toBeFocused();
    const outline = await control.evaluate((element) => getComputedStyle(element).outlineStyle);
    expect(outline, name).not.toBe("none");
  }
});

test.describe("Enter and Space on a focused control do what the control does, with a hit selected", () => {
  interface ControlCase {
    name: string;
    view: "search" | "panel";
    /** Focuses the control, as Tab would leave it. */
    focus(page: Page): Promise<void>;
    key: "Enter" | "Space";
    /** What the control itself does. */
    check(page: Page, fake: FakeServer): Promise<void>;
  }

  const exported = async (page: Page) => {
    await expect(page.locator(".el-message--success", { hasText: "Export successful" })).toBeVisible();
  };
  const wasReset = async (page: Page) => {
    await expect(page.locator(".search-input input")).toHaveValue("");
  };
  const switchFlipped = async (page: Page) => {
    await expect(page.locator("[data-testid=page-selection]")).toHaveClass(/is-checked/);
  };
  const itemDialogOpen = async (page: Page) => {
    await expect(page.getByRole("dialog", { name: "Manual Input" })).toBeVisible();
  };

  const cases: ControlCase[] = [
    ...(["Enter", "Space"] as const).flatMap((key): ControlCase[] => [
      {
        name: `${key} on Export exports`,
        view: "search",
        key,
        focus: (page) => page.locator("[data-test=export]").focus(),
        check: exported,
      },
      {
        name: `${key} on Reset resets the form`,
        view: "search",
        key,
        focus: (page) => page.getByTestId("reset").focus(),
        check: wasReset,
      },
      {
        name: `${key} on a switch flips it`,
        view: "search",
        key,
        focus: (page) => page.locator("[data-testid=page-selection] input").focus(),
        check: switchFlipped,
      },
      {
        name: `${key} on Add Item opens its dialog`,
        view: "panel",
        key,
        focus: (page) => page.locator(".add-item-button").focus(),
        check: itemDialogOpen,
      },
    ]),
    {
      name: "Enter on a menu item runs that item",
      view: "search",
      key: "Enter",
      focus: async (page) => {
        await page.locator(".search-input input").focus();
        await openPresetPanel(page, "Search Presets");
        await tabTo(page, "More actions for Mine");
        await page.keyboard.press("Enter");
        await arrowTo(page, "Rename");
      },
      check: async (page) => {
        await expect(page.locator(".el-dialog", { hasText: "Rename" })).toBeVisible();
      },
    },
  ];

  for (const entry of cases) {
    test(entry.name, async ({ app, page, fake }) => {
      if (entry.view === "search") {
        setSyntheticSearch(fake.state, { total: 5 });
        await app.open("/search", { signedIn: true, storage: { locale: "en", search_presets: PRESETS } });
        await page.locator(".search-input input").fill("hit");
        await bodyRows(page).nth(2).click();
        await expect(page.locator("[data-testid=result-table] tr.current-row")).toHaveText(
          new RegExp(syntheticRow(2).name),
        );
      } else {
        setLauncherGroups(fake.state, DEFAULT_TOKEN, [{ name: "Tools", items: ["C:\\Docs\\notes.txt"] }]);
        await app.open("/launcher-panel", { signedIn: true, storage: { locale: "en" } });
        await expect(page.locator(".launcher-filter input")).toBeFocused();
        await page.keyboard.press("ArrowDown");
        await expect(page.locator(".launcher-tile.is-selected")).toHaveCount(1);
      }
      await entry.focus(page);
      await page.keyboard.press(entry.key);
      await entry.check(page, fake);
      // Nothing was opened, located or previewed on the selected hit.
      expect(actionCalls(fake)).not.toContainEqual(expect.stringMatching(/openfile|locate|download/));
      await expect(page.locator(".file-preview-dialog")).toBeHidden();
    });
  }
});

test.describe("the presets popover by keyboard", () => {
  const TEXTS = {
    en: { title: "Search Presets", more: "More actions for Mine", applied: "Preset applied" },
    zh: { title: "搜索预设", more: "“Mine”的更多操作", applied: "预设已应用" },
  };
  interface PresetCase {
    name: string;
    locale: "en" | "zh";
    /** The control of the "Mine" row that Tab reaches in the open panel. */
    control: "row" | "more";
    /** For "more": the menu item that the arrow keys reach in its menu. */
    menuItem?: string;
    key: "Enter" | "Space";
    check(page: Page, app: AppDriver): Promise<void>;
  }
  const storedNames = async (app: AppDriver) =>
    (JSON.parse((await app.storage()).search_presets) as { name: string }[]).map((preset) => preset.name);
  const applied = (locale: "en" | "zh") => async (page: Page) => {
    // Read from the record: on a busy machine the toast may have faded before it is looked for.
    await expect
      .poll(async () => (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`))
      .toContain(`success: ${TEXTS[locale].applied}`);
    await expect(page.locator(".search-input input")).toHaveValue("x");
    // Closed, the panel gives the focus back to its button.
    await expect(page.locator("[data-test=preset-button]")).toBeFocused();
  };
  const renamedByTyping = (title: string) => async (page: Page, app: AppDriver) => {
    const field = page.getByRole("dialog", { name: title }).getByRole("textbox");
    await expect(field).toBeFocused();
    await expect(field).toHaveValue("Mine");
    await page.keyboard.press("ControlOrMeta+A");
    await page.keyboard.type("Daily");
    await page.keyboard.press("Enter");
    await expect.poll(() => storedNames(app)).toEqual(["Daily", "Other"]);
  };

  const cases: PresetCase[] = [
    { name: "Enter on a row applies it", locale: "en", control: "row", key: "Enter", check: applied("en") },
    {
      name: "Space on a row applies it (zh)",
      locale: "zh",
      control: "row",
      key: "Space",
      check: applied("zh"),
    },
    {
      name: "Rename from the row's menu renames it",
      locale: "en",
      control: "more",
      menuItem: "Rename",
      key: "Enter",
      check: renamedByTyping("Rename"),
    },
    {
      name: "Rename from the row's menu renames it (zh)",
      locale: "zh",
      control: "more",
      menuItem: "重命名",
      key: "Space",
      check: renamedByTyping("重命名"),
    },
    {
      name: "Delete from the row's menu asks, then deletes it",
      locale: "en",
      control: "more",
      menuItem: "Delete",
      key: "Enter",
      check: async (page, app) => {
        const confirm = page.locator(".el-message-box").getByRole("button", { name: "Confirm" });
        await expect(confirm).toBeVisible();
        await confirm.focus();
        await page.keyboard.press("Enter");
        await expect.poll(() => storedNames(app)).toEqual(["Other"]);
      },
    },
  ];

  const PRESET_ROWS = JSON.stringify([
    {
      id: "p1",
      name: "Mine",
      pageType: "search",
      createdAt: 1,
      updatedAt: 1,
      params: { search_content: "x" },
    },
    {
      id: "p2",
      name: "Other",
      pageType: "search",
      createdAt: 1,
      updatedAt: 1,
      params: { search_content: "y" },
    },
  ]);

  for (const entry of cases) {
    test(entry.name, async ({ app, page }) => {
      await recordToasts(page);
      await app.open("/search", {
        signedIn: true,
        storage: { locale: entry.locale, search_presets: PRESET_ROWS },
      });
      await expect(page.locator(".search-input input")).toBeFocused();
      await openPresetPanel(page, TEXTS[entry.locale].title);
      if (entry.control === "row") {
        // The row's button reads its name and its age.
        await tabTo(page, (await page.locator("[data-test=preset-apply]").first().innerText()).trim());
        await page.keyboard.press(entry.key);
      } else {
        await tabTo(page, TEXTS[entry.locale].more);
        await page.keyboard.press(entry.key);
        await arrowTo(page, entry.menuItem!);
        await page.keyboard.press(entry.key);
      }
      await entry.check(page, app);
    });
  }

  test("Escape closes the row's menu, then the panel, and the focus goes back each time", async ({
    app,
    page,
  }) => {
    await app.open("/search", { signedIn: true, storage: { locale: "en", search_presets: PRESET_ROWS } });
    await openPresetPanel(page, TEXTS.en.title);
    const more = page.getByRole("button", { name: TEXTS.en.more });
    await tabTo(page, TEXTS.en.more);
    await page.keyboard.press("Enter");
    await arrowTo(page, "Overwrite");
    await page.keyboard.press("Escape");
    await expect(page.getByRole("menu").filter({ visible: true })).toHaveCount(0);
    await expect(more).toBeFocused();
    await expect(page.locator("[data-test=preset-panel]")).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(page.locator("[data-test=preset-panel]")).toBeHidden();
    await expect(page.locator("[data-test=preset-button]")).toBeFocused();
    // Nothing was applied or reset on the way.
    await expect(page.locator(".search-input input")).toHaveValue("");
    expect(await storedNames(app)).toEqual(["Mine", "Other"]);
  });
});

test.describe("the history popover by keyboard", () => {
  const HISTORY = JSON.stringify([
    {
      id: "h1",
      search_content: "invoice",
      params: { search_content: "invoice" },
      result_count: 3,
      timestamp: 1,
    },
    { id: "h2", search_content: "notes", params: { search_content: "notes" }, result_count: 5, timestamp: 1 },
  ]);
  const storedKeywords = async (app: AppDriver) =>
    (JSON.parse((await app.storage()).search_history_file) as { search_content: string }[]).map(
      (entry) => entry.search_content,
    );
  const cases = [
    {
      name: "Enter on an entry searches it again",
      locale: "en",
      title: "Search History",
      control: (page: Page) => page.locator(".history-apply").first().innerText({ timeout: 5_000 }),
      key: "Enter",
      check: async (page: Page, app: AppDriver) => {
        await expect(page.locator(".search-input input")).toHaveValue("invoice");
        expect(await storedKeywords(app)).toEqual(["invoice", "notes"]);
      },
    },
    {
      name: "Space on an entry's delete button deletes only it (zh)",
      locale: "zh",
      title: "搜索历史",
      control: async () => "从搜索历史中删除“invoice”",
      key: "Space",
      check: async (page: Page, app: AppDriver) => {
        await expect.poll(() => storedKeywords(app)).toEqual(["notes"]);
        await expect(page.locator(".search-input input")).toHaveValue("");
      },
    },
  ] as const;

  for (const entry of cases) {
    test(entry.name, async ({ app, page }) => {
      await app.open("/search", {
        signedIn: true,
        storage: { locale: entry.locale, search_history_file: HISTORY },
      });
      await expect(page.locator(".search-input input")).toBeFocused();
      await tabTo(page, entry.title);
      await page.keyboard.press("Enter");
      await expect(page.locator("[data-test=history-panel]")).toBeVisible();
      await expect(page.locator("[data-test=history-clear]")).toBeFocused();
      await tabTo(page, (await entry.control(page)).trim(), { limit: 3 });
      await page.keyboard.press(entry.key);
      await entry.check(page, app);
    });
  }
});

test.describe("the bar at 1024 x 640", () => {
  test.use({ viewport: { width: 1024, height: 640 } });
  for (const locale of ["en", "zh"] as const) {
    test(`every entry lies inside the bar (${locale})`, async ({ app, page }) => {
      await app.open("/search", { signedIn: true, storage: { locale, ver: "1.2.3-beta.4" } });
      const bar = (await page.locator(".app-nav").boundingBox())!;
      expect(bar.height).toBe(60);
      const entries = page.locator(".app-nav-entry, .app-version-badge");
      await expect(entries).toHaveCount(8);
      // Where each entry's text is drawn: a text that wraps or spills shows outside its box.
      const boxes = await entries.evaluateAll((elements) =>
        elements.map((element) => {
          const range = document.createRange();
          range.selectNodeContents(element);
          const drawn = range.getBoundingClientRect();
          const box = element.getBoundingClientRect();
          return {
            text: (element as HTMLElement).innerText,
            top: Math.min(box.top, drawn.top),
            bottom: Math.max(box.bottom, drawn.bottom),
            left: Math.min(box.left, drawn.left),
            right: Math.max(box.right, drawn.right),
          };
        }),
      );
      for (const box of boxes) {
        // Half a pixel over the bar's top edge: a 60 px entry centred above the 1 px bottom line.
        expect(box.top, box.text).toBeGreaterThanOrEqual(bar.y - 0.5);
        expect(box.bottom, box.text).toBeLessThanOrEqual(bar.y + bar.height);
        expect(box.left, box.text).toBeGreaterThanOrEqual(0);
        expect(box.right, box.text).toBeLessThanOrEqual(bar.width);
      }
      // No two entries overlap, and the navigation entries keep their whole text.
      const sorted = [...boxes].sort((a, b) => a.left - b.left);
      for (let i = 1; i < sorted.length; i++)
        expect(sorted[i].left).toBeGreaterThanOrEqual(sorted[i - 1].right - 0.5);
      const cut = await page
        .locator(".app-nav-main .app-nav-entry")
        .evaluateAll((elements) =>
          elements.filter((e) => e.scrollWidth > e.clientWidth).map((e) => e.textContent),
        );
      expect(cut).toEqual([]);
      // The page starts below the bar.
      const title = (await page.locator(".app-nav + *").boundingBox())!;
      expect(title.y).toBeGreaterThanOrEqual(bar.y + bar.height);
    });
  }
});

test.describe("Add Server by keyboard", () => {
  test("opens on its first field, sends nothing while no row is complete and marks what is missing", async ({
    app,
    page,
    fake,
  }) => {
    await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
    const open = page.getByRole("button", { name: "Add Server", exact: true });
    await open.focus();
    await page.keyboard.press("Enter");
    const dialog = page.locator(".remote-add-dialog");
    await expect(dialog.locator("input[name=name]")).toBeFocused();
    await page.keyboard.type("nas-01");

    await dialog.getByRole("button", { name: "Confirm" }).focus();
    await page.keyboard.press("Enter");
    await expect(dialog.locator(".el-form-item__error")).toHaveText(["Required", "Required", "Required"]);
    await expect(dialog).toBeVisible();
    expect(fake.log.of("POST", "/api/login_remote")).toEqual([]);
    await expect(page.locator(".el-message--success")).toHaveCount(0);

    await dialog.locator("input[name=base_url]").fill("https://nas:8443");
    await dialog.locator("input[name=username]").fill("admin");
    await dialog.locator("input[name=password]").fill("pw");
    await dialog.getByRole("button", { name: "Confirm" }).focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => fake.log.of("POST", "/api/login_remote").length).toBe(1);
    expect(JSON.parse(fake.log.of("POST", "/api/login_remote")[0].rawBody)).toMatchObject({
      remote_servers: [{ name: "nas-01", base_url: "https://nas:8443", username: "admin", password: "pw" }],
    });
    await expect(dialog).toBeHidden();
    // Closed, the dialog gives the focus back to the button that opened it.
    await expect(open).toBeFocused();
  });
});
