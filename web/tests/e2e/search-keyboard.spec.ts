// The file search from the keyboard and the row menu, checked against what the fake server was asked:
// each key and entry to its request, the arrow keys across result windows, the Escape chain, and the
// fields that reach the form through the host's events and the page address.
import type { Page } from "@playwright/test";
import type { ResultRow } from "../../src/app/api";
import type { SearchRequest } from "../../src/search/searchRequest";
import { setSyntheticSearch, syntheticRow } from "../fake-server/endpoints/search";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import type { LoggedRequest } from "../fake-server/types";
import { EMBED_PAGE } from "./harness/harness-build";
import type { AppDriver } from "./support/app-driver";
import type { BridgeStub } from "./support/bridge-stub";
import { expect, test } from "./support/fixtures";
import { afterPageRequests } from "./support/pageBarrier";

const searchInput = (page: Page) => page.locator(".search-input input");
const pathInput = (page: Page) => page.locator(".path-input input");
const bodyRows = (page: Page) => page.locator("[data-testid=result-table] .el-table__body tr.el-table__row");
const currentRowName = (page: Page) =>
  page.locator("[data-testid=result-table] tr.current-row td:first-child");
const menuEntries = (page: Page) => page.locator(".result-context-menu [role=menuitem]");
const previewDialog = (page: Page) => page.locator(".file-preview-dialog");

/** Requests other than preflights, for one method and path. */
const calls = (fake: FakeServer, method: string, path: string) => fake.log.of(method, path);

function searchRequests(fake: FakeServer): SearchRequest[] {
  return calls(fake, "POST", "/api/search").map((entry) => JSON.parse(entry.rawBody) as SearchRequest);
}

async function onlyCall(fake: FakeServer, method: string, path: string): Promise<LoggedRequest> {
  await expect.poll(() => calls(fake, method, path).length).toBe(1);
  return calls(fake, method, path)[0];
}

/** The search view with `total` made-up hits for "hit", in index order (hit i is row i). */
async function openWithHits(app: AppDriver, page: Page, fake: FakeServer, storage = {}) {
  const total = 25;
  setSyntheticSearch(fake.state, { total });
  await app.open("/search", { signedIn: true, storage: { locale: "en", sortAscPref: "true", ...storage } });
  await searchInput(page).fill("hit");
  await expect(bodyRows(page)).toHaveCount(Math.min(total, 10));
}

const hitName = (index: number) => syntheticRow(index).name;

/** Selects the shown row at `index` with the mouse, as a user does before using the keys. */
async function selectRow(page: Page, index: number): Promise<void> {
  const name = (await bodyRows(page).nth(index).locator("td:first-child").textContent())!.trim();
  await bodyRows(page).nth(index).click();
  await expect(currentRowName(page)).toHaveText(name);
}

test.describe("keys on a selected file", () => {
  const file = syntheticRow(3);

  interface KeyCase {
    name: string;
    key: string;
    fromSearchBox?: boolean;
    check(fake: FakeServer): Promise<void>;
  }

  const openfile = async (fake: FakeServer) => {
    const call = await onlyCall(fake, "POST", "/api/openfile");
    expect(JSON.parse(call.rawBody)).toMatchObject({ path: file.full_path, admin: false });
    expect(call.headers["x-proxy"]).toBe(file.server_name);
  };
  const clipboard = (operation: number) => async (fake: FakeServer) => {
    const call = await onlyCall(fake, "POST", "/api/clipboard");
    expect(JSON.parse(call.rawBody)).toEqual({ files: [file.full_path], operation });
    expect(call.headers["x-proxy"]).toBeUndefined();
  };

  const cases: KeyCase[] = [
    { name: "Enter opens the file on its server", key: "Enter", check: openfile },
    { name: "Enter in the search box opens it too", key: "Enter", fromSearchBox: true, check: openfile },
    {
      name: "Ctrl+Enter locates it",
      key: "Control+Enter",
      check: async (fake) => {
        const call = await onlyCall(fake, "GET", "/api/locate/");
        expect(new URLSearchParams(call.search).get("path")).toBe(file.full_path);
        expect(call.headers["x-proxy"]).toBe(file.server_name);
      },
    },
    { name: "Ctrl+C copies it", key: "Control+c", check: clipboard(1) },
    { name: "Ctrl+X cuts it", key: "Control+x", check: clipboard(2) },
    {
      name: "Ctrl+C in the search box copies it",
      key: "Control+c",
      fromSearchBox: true,
      check: clipboard(1),
    },
    { name: "Ctrl+X in the search box cuts it", key: "Control+x", fromSearchBox: true, check: clipboard(2) },
  ];

  for (const { name, key, fromSearchBox, check } of cases) {
    test(name, async ({ app, page, fake }) => {
      await openWithHits(app, page, fake);
      await selectRow(page, 3);
      if (fromSearchBox) await searchInput(page).focus();
      await page.keyboard.press(key);
      await check(fake);
    });
  }

  test("without a selection the row keys send nothing", async ({ app, page, fake }) => {
    await openWithHits(app, page, fake);
    for (const key of ["Enter", "Control+Enter", "Control+c", "Control+x"]) await page.keyboard.press(key);
    await page.keyboard.press("Space");
    await expect(previewDialog(page)).toHaveCount(0);
    for (const [method, path] of [
      ["POST", "/api/openfile"],
      ["GET", "/api/locate/"],
      ["POST", "/api/clipboard"],
    ])
      expect(calls(fake, method, path)).toHaveLength(0);
  });

  test("Space previews the selected file, but types a blank in the search box", async ({
    app,
    page,
    fake,
  }) => {
    await openWithHits(app, page, fake);
    await selectRow(page, 3);
    await searchInput(page).focus();
    await page.keyboard.press("Space");
    await expect(searchInput(page)).toHaveValue("hit ");
    await expect(previewDialog(page)).toHaveCount(0);

    await selectRow(page, 3);
    await page.keyboard.press("Space");
    await expect(previewDialog(page)).toBeVisible();
    await expect(previewDialog(page)).toContainText(file.name);
  });
});

test.describe("view keys", () => {
  test("Alt+/ focuses the search box and selects its whole text", async ({ app, page, fake }) => {
    await openWithHits(app, page, fake);
    await pathInput(page).focus();
    await page.keyboard.press("Alt+/");
    await expect
      .poll(() =>
        page.evaluate(() => {
          const active = document.activeElement as HTMLInputElement;
          return {
            inSearchBox: active.closest(".search-input") !== null,
            selected: [active.selectionStart, active.selectionEnd],
          };
        }),
      )
      .toEqual({ inSearchBox: true, selected: [0, 3] });
  });

  const pageKeys: [name: string, forward: string, back: string][] = [
    ["Ctrl+arrows", "Control+ArrowRight", "Control+ArrowLeft"],
    ["Alt+PageDown and Alt+PageUp", "Alt+PageDown", "Alt+PageUp"],
  ];
  for (const [name, forward, back] of pageKeys) {
    test(`${name} turn the page and stop at the last one`, async ({ app, page, fake }) => {
      await openWithHits(app, page, fake);
      const starts = () => searchRequests(fake).map((request) => [request.start, request.end]);
      await page.keyboard.press(forward);
      await expect.poll(() => starts().at(-1)).toEqual([10, 19]);
      await page.keyboard.press(forward);
      await expect.poll(() => starts().at(-1)).toEqual([20, 29]);
      await expect(bodyRows(page)).toHaveCount(5);
      await page.keyboard.press(forward);
      await page.keyboard.press(back);
      await expect.poll(() => starts().at(-1)).toEqual([10, 19]);
      // Past the last page there is no page to ask for.
      expect(starts().filter(([start]) => start! > 20)).toEqual([]);
    });
  }

  test("Ctrl+` opens and closes the advanced options", async ({ app, page, fake }) => {
    await openWithHits(app, page, fake);
    const panel = page.locator(".advanced-collapse .el-collapse-item");
    await expect(panel).not.toHaveClass(/is-active/);
    await page.keyboard.press("Control+Backquote");
    await expect(panel).toHaveClass(/is-active/);
    await page.keyboard.press("Control+Backquote");
    await expect(panel).not.toHaveClass(/is-active/);
  });

  const formKeys: [key: string, field: "content_plugin" | "kind", value: unknown, saved: [string, string]][] =
    [
      ["Alt+1", "content_plugin", [], ["contentPlugins", "[]"]],
      ["Alt+2", "content_plugin", ["", "pinyin"], ["contentPlugins", '["","pinyin"]']],
      [
        "Alt+3",
        "content_plugin",
        ["", "pinyin_first_letter"],
        ["contentPlugins", '["","pinyin_first_letter"]'],
      ],
      ["Alt+4", "kind", 1, ["kindPref", "1"]],
    ];
  for (const [key, field, value, [storageKey, stored]] of formKeys) {
    test(`${key} changes ${field}, saves it and searches again`, async ({ app, page, fake }) => {
      await openWithHits(app, page, fake);
      await page.keyboard.press(key);
      await expect.poll(() => searchRequests(fake).at(-1)?.[field]).toEqual(value);
      expect((await app.storage())[storageKey]).toBe(stored);
    });
  }

  test("Alt+4 runs through the three kinds", async ({ app, page, fake }) => {
    await openWithHits(app, page, fake);
    for (const kind of [1, 2, 0]) {
      await page.keyboard.press("Alt+4");
      await expect.poll(() => searchRequests(fake).at(-1)?.kind).toBe(kind);
    }
  });
});

test.describe("arrow keys over 25 hits in windows of 10", () => {
  test("ArrowDown past the window's last row scrolls by one hit and selects the next", async ({
    app,
    page,
    fake,
  }) => {
    await openWithHits(app, page, fake);
    await selectRow(page, 9);
    await page.keyboard.press("ArrowDown");
    await expect(currentRowName(page)).toHaveText(hitName(10));
    expect(searchRequests(fake).at(-1)).toMatchObject({ start: 1, end: 10 });
    await expect(bodyRows(page).first()).toContainText(hitName(1));

    // Back up to the first hit: the window follows it to 0..9.
    for (let i = 0; i < 10; i++) await page.keyboard.press("ArrowUp");
    await expect(currentRowName(page)).toHaveText(hitName(0));
    await expect(bodyRows(page).first()).toContainText(hitName(0));
  });

  test("ArrowUp on the first hit wraps to the last, ArrowDown there back to the first", async ({
    app,
    page,
    fake,
  }) => {
    await openWithHits(app, page, fake);
    await selectRow(page, 0);
    await page.keyboard.press("ArrowUp");
    await expect(currentRowName(page)).toHaveText(hitName(24));
    expect(searchRequests(fake).at(-1)).toMatchObject({ start: 15, end: 24 });
    await page.keyboard.press("ArrowDown");
    await expect(currentRowName(page)).toHaveText(hitName(0));
    expect(searchRequests(fake).at(-1)).toMatchObject({ start: 0, end: 9 });
  });

  const fromNothing: [key: string, hit: number][] = [
    ["ArrowDown", 0],
    ["ArrowUp", 24],
  ];
  for (const [key, hit] of fromNothing) {
    test(`${key} with no selection selects hit ${hit}`, async ({ app, page, fake }) => {
      await openWithHits(app, page, fake);
      await page.keyboard.press(key);
      await expect(currentRowName(page)).toHaveText(hitName(hit));
    });
  }

  test("with page selection on, ArrowDown on the last row returns to the first without a fetch", async ({
    app,
    page,
    fake,
  }) => {
    setSyntheticSearch(fake.state, { total: 25 });
    await app.open("/search", {
      signedIn: true,
      storage: { locale: "en", sortAscPref: "true", pageSelection: "true" },
    });
    await searchInput(page).fill("hit");
    await expect(bodyRows(page)).toHaveCount(10);
    await selectRow(page, 9);
    const before = searchRequests(fake).length;
    await page.keyboard.press("ArrowDown");
    await expect(currentRowName(page)).toHaveText(hitName(0));
    // A fetch for the wrap would have gone out before the next page's.
    await page.keyboard.press("Alt+PageDown");
    await expect.poll(() => searchRequests(fake).length).toBeGreaterThan(before);
    expect(
      searchRequests(fake)
        .slice(before)
        .map((r) => r.start),
    ).toEqual([10]);
  });
});

test.describe("row menu", () => {
  const row = (full_path: string, folder: boolean, server_name = "office"): ResultRow => ({
    name: full_path.split(/[\\/]/).pop()!,
    full_path,
    server_name,
    size: folder ? 0 : 4096,
    modified: 133485408000000000,
    folder,
  });
  const FILE = row("D:\\docs\\plan.txt", false);
  const FOLDER = row("D:\\docs\\archive", true);
  const BUNDLE = row("/Applications/Mail.app", true);
  const ROWS = [FILE, FOLDER, BUNDLE];

  async function openWithRows(app: AppDriver, page: Page, fake: FakeServer) {
    fake.script("POST", "/api/search", { body: { total: ROWS.length, data: ROWS } });
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await app.open("/search", { signedIn: true, storage: { locale: "en" } });
    await searchInput(page).fill("docs");
    await expect(bodyRows(page)).toHaveCount(ROWS.length);
  }

  const rightClick = (page: Page, index: number) => bodyRows(page).nth(index).click({ button: "right" });

  const entryTexts: [label: string, index: number, texts: string[]][] = [
    [
      "a file",
      0,
      [
        "Open",
        "Open as Admin",
        "Show in Folder",
        "Enter Parent Folder",
        "Preview",
        "Download",
        "Copy Meta Data",
        "Copy",
        "Cut",
      ],
    ],
    ["a folder", 1, ["Open", "Show in Folder", "Search in current folder", "Copy Meta Data", "Copy", "Cut"]],
    [
      "an application bundle",
      2,
      [
        "Open",
        "Open as Admin",
        "Show in Folder",
        "Search in current folder",
        "Copy Meta Data",
        "Copy",
        "Cut",
      ],
    ],
  ];
  for (const [label, index, texts] of entryTexts) {
    test(`right click on ${label} offers its entries`, async ({ app, page, fake }) => {
      await openWithRows(app, page, fake);
      await rightClick(page, index);
      await expect(menuEntries(page)).toHaveText(texts);
    });
  }

  interface EntryCase {
    entry: string;
    row: number;
    check(page: Page, fake: FakeServer): Promise<void>;
  }
  const opened = (admin: boolean, target: ResultRow) => async (_page: Page, fake: FakeServer) => {
    const call = await onlyCall(fake, "POST", "/api/openfile");
    expect(JSON.parse(call.rawBody)).toMatchObject({ path: target.full_path, admin });
    expect(call.headers["x-proxy"]).toBe(target.server_name);
  };
  const clipboard = (operation: number) => async (_page: Page, fake: FakeServer) => {
    const call = await onlyCall(fake, "POST", "/api/clipboard");
    expect(JSON.parse(call.rawBody)).toEqual({ files: [FILE.full_path], operation });
    expect(call.headers["x-proxy"]).toBeUndefined();
  };
  const pathFilter = (expected: string) => async (page: Page) => {
    await expect(pathInput(page)).toHaveValue(expected);
  };

  const entryCases: EntryCase[] = [
    { entry: "Open", row: 0, check: opened(false, FILE) },
    { entry: "Open as Admin", row: 0, check: opened(true, FILE) },
    { entry: "Open as Admin", row: 2, check: opened(true, BUNDLE) },
    {
      entry: "Show in Folder",
      row: 0,
      check: async (_page, fake) => {
        const call = await onlyCall(fake, "GET", "/api/locate/");
        expect(new URLSearchParams(call.search).get("path")).toBe(FILE.full_path);
        expect(call.headers["x-proxy"]).toBe(FILE.server_name);
      },
    },
    { entry: "Enter Parent Folder", row: 0, check: pathFilter("D:\\docs\\") },
    { entry: "Search in current folder", row: 1, check: pathFilter("D:\\docs\\archive\\") },
    {
      entry: "Preview",
      row: 0,
      check: async (page) => {
        await expect(previewDialog(page)).toBeVisible();
        await expect(previewDialog(page)).toContainText(FILE.name);
      },
    },
    {
      entry: "Copy Meta Data",
      row: 0,
      check: async (page) => {
        await expect(page.locator(".el-message")).toContainText("Meta Data copied to clipboard");
        expect(await page.evaluate(() => navigator.clipboard.readText())).toContain(FILE.full_path);
      },
    },
    { entry: "Copy", row: 0, check: clipboard(1) },
    { entry: "Cut", row: 0, check: clipboard(2) },
  ];
  for (const { entry, row: index, check } of entryCases) {
    test(`"${entry}" on row ${index} acts and closes the menu`, async ({ app, page, fake }) => {
      await openWithRows(app, page, fake);
      await rightClick(page, index);
      await menuEntries(page)
        .filter({ hasText: new RegExp(`^\\s*${entry}\\s*$`) })
        .click();
      await expect(menuEntries(page)).toHaveCount(0);
      await check(page, fake);
    });
  }

  test('"Download" opens the file\'s download address in a new window', async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await rightClick(page, 0);
    const popup = page.waitForEvent("popup");
    await menuEntries(page).filter({ hasText: "Download" }).click();
    const url = new URL((await popup).url());
    expect(url.origin).toBe(fake.url);
    expect(decodeURIComponent(url.pathname)).toBe(`/api/download/${FILE.full_path}`);
    expect(url.searchParams.get("x-proxy")).toBe(FILE.server_name);
  });

  test("the preview's download button downloads the file it shows", async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await rightClick(page, 0);
    await menuEntries(page).filter({ hasText: "Preview" }).click();
    const popup = page.waitForEvent("popup");
    await previewDialog(page).locator(".toolbar-download").click();
    const url = new URL((await popup).url());
    expect(decodeURIComponent(url.pathname)).toBe(`/api/download/${FILE.full_path}`);
    expect(url.searchParams.get("x-proxy")).toBe(FILE.server_name);
  });

  test("a click elsewhere closes the menu without acting", async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await rightClick(page, 0);
    await expect(menuEntries(page)).toHaveCount(9);
    await page.getByTestId("total").click();
    await expect(menuEntries(page)).toHaveCount(0);
    expect(calls(fake, "POST", "/api/openfile")).toHaveLength(0);
  });

  const keyboardCases: [label: string, index: number, count: number][] = [
    ["a file", 0, 9],
    ["a folder", 1, 6],
  ];
  for (const [label, index, count] of keyboardCases) {
    test(`ArrowRight opens the menu of ${label}; ArrowUp wraps to Cut and Enter runs it`, async ({
      app,
      page,
      fake,
    }) => {
      await openWithRows(app, page, fake);
      await selectRow(page, index);
      await page.keyboard.press("ArrowRight");
      await expect(menuEntries(page)).toHaveCount(count);
      const highlighted = page.locator(".result-context-menu .is-highlighted");
      await expect(highlighted).toHaveText("Open");
      await page.keyboard.press("ArrowUp");
      await expect(highlighted).toHaveText("Cut");
      await page.keyboard.press("Enter");
      await expect(menuEntries(page)).toHaveCount(0);
      const call = await onlyCall(fake, "POST", "/api/clipboard");
      expect(JSON.parse(call.rawBody)).toEqual({ files: [ROWS[index].full_path], operation: 2 });
      expect(calls(fake, "POST", "/api/openfile")).toHaveLength(0);
    });
  }

  test("ArrowLeft closes the keyboard menu and Escape does not reset then", async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await selectRow(page, 0);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowLeft");
    await expect(menuEntries(page)).toHaveCount(0);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Escape");
    await expect(menuEntries(page)).toHaveCount(0);
    await expect(searchInput(page)).toHaveValue("docs");
  });
});

test.describe("Escape", () => {
  test("closes the preview first, then resets the view", async ({ app, page, fake }) => {
    await openWithHits(app, page, fake);
    await selectRow(page, 2);
    await page.keyboard.press("Space");
    await expect(previewDialog(page)).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(previewDialog(page)).toBeHidden();
    await expect(searchInput(page)).toHaveValue("hit");
    await expect(bodyRows(page)).toHaveCount(10);

    await page.keyboard.press("Escape");
    await expect(searchInput(page)).toHaveValue("");
    await expect(bodyRows(page)).toHaveCount(0);
    await expect(page.locator(".el-message").filter({ hasText: "Reset" })).toBeVisible();
  });

  test("with the preset drop-down open, Escape and Enter leave the view alone", async ({
    app,
    page,
    fake,
  }) => {
    await openWithHits(app, page, fake);
    await selectRow(page, 1);
    await page.locator("[data-test=preset-button]").click();
    await expect(page.locator("[data-test=preset-panel]")).toBeVisible();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Escape");
    await expect(page.locator("[data-test=preset-panel]")).toBeHidden();
    await expect(searchInput(page)).toHaveValue("hit");
    // Back on the preset button, Enter is the button's own: the drop-down opens again, no row is opened.
    await expect(page.locator("[data-test=preset-button]")).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(page.locator("[data-test=preset-panel]")).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(page.locator("[data-test=preset-panel]")).toBeHidden();
    // From the search box Enter opens the row: an open for the keys above would come first.
    await searchInput(page).focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => calls(fake, "POST", "/api/openfile").length).toBeGreaterThan(0);
    expect(calls(fake, "POST", "/api/openfile")).toHaveLength(1);
  });
});

test("a question box takes Enter and Escape itself", async ({ app, page, fake }) => {
  const preset = { id: "p1", name: "Mine", pageType: "search", createdAt: 1, updatedAt: 1, params: {} };
  await openWithHits(app, page, fake, {
    search_presets: JSON.stringify([preset, { ...preset, id: "p2", name: "Other" }]),
  });
  await selectRow(page, 1);
  const question = page.locator(".el-message-box");
  const askToDelete = async (name: string) => {
    await page.locator("[data-test=preset-button]").click();
    const entry = page.locator("[data-test=preset-entry]", { hasText: name });
    await entry.hover();
    await entry.locator("[data-test=preset-more]").click();
    await page.locator(".el-dropdown-menu__item:visible", { hasText: "Delete" }).click();
    await expect(question).toBeVisible();
    // The box takes its keys once it holds the focus, which it moves there as its opening ends.
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.closest(".el-message-box") != null))
      .toBe(true);
  };

  await askToDelete("Mine");
  await page.keyboard.press("Enter");
  await expect(question).toBeHidden();
  await expect.poll(async () => JSON.parse((await app.storage()).search_presets).length).toBe(1);
  expect(calls(fake, "POST", "/api/openfile")).toHaveLength(0);

  await askToDelete("Other");
  await page.keyboard.press("Escape");
  await expect(question).toBeHidden();
  await expect(searchInput(page)).toHaveValue("hit");
  await expect(bodyRows(page)).toHaveCount(10);
  // A menu closing as the box opens can leave the focus on the box itself: Enter confirms there too.
  await askToDelete("Other");
  await question.focus();
  await page.keyboard.press("Enter");
  await expect(question).toBeHidden();
  await expect.poll(async () => JSON.parse((await app.storage()).search_presets).length).toBe(0);
  expect(calls(fake, "POST", "/api/openfile")).toHaveLength(0);
});

test.describe("fields from the host", () => {
  const PROJECTS = "eyJwYXRoIjoiRDpcXFByb2plY3RzIn0=";
  const base64Of = (value: unknown) => Buffer.from(JSON.stringify(value), "utf8").toString("base64");

  async function openSignedIn(app: AppDriver, page: Page, bridge: BridgeStub) {
    await app.open("/search", { signedIn: true, storage: { locale: "en" } });
    await bridge.waitForListening(page, "navigate-with-params");
  }

  test('"navigate-with-params" puts D:\\Projects in the path field and sends nothing', async ({
    app,
    page,
    fake,
    bridge,
  }) => {
    await openSignedIn(app, page, bridge);
    await bridge.emit(page, "navigate-with-params", { route: "/search", params: PROJECTS });
    await expect(pathInput(page)).toHaveValue("D:\\Projects");
    await expect(searchInput(page)).toHaveValue("");

    // The first request is the query's: the event itself sent none before it.
    await searchInput(page).fill("report");
    await expect.poll(() => searchRequests(fake).length).toBeGreaterThan(0);
    expect(searchRequests(fake).map((r) => [r.search_content, r.path])).toEqual([["report", "D:\\Projects"]]);
  });

  test("a non-ASCII folder whose base64 holds + and / arrives intact", async ({ app, page, bridge }) => {
    const folder = "D:\\資料\\Привет";
    const params = base64Of({ path: folder });
    expect(params).toMatch(/\+/);
    expect(params).toMatch(/\//);
    await openSignedIn(app, page, bridge);
    await bridge.emit(page, "navigate-with-params", { route: "/search", params });
    await expect(pathInput(page)).toHaveValue(folder);
  });

  test("arriving from another view carries the folder there", async ({ app, page, bridge }) => {
    await app.open("/settings", { signedIn: true, storage: { locale: "en" } });
    await bridge.waitForListening(page, "navigate-with-params");
    await bridge.emit(page, "navigate-with-params", { route: "/search", params: PROJECTS });
    await expect(pathInput(page)).toHaveValue("D:\\Projects");
  });

  const ignored: [name: string, params: string, field: "path" | "search"][] = [
    ["damaged base64", "eyJwYXRoIjoiRDpcXF!yb2plY3RzIn0=", "path"],
    ["base64 of no JSON", Buffer.from("D:\\Projects").toString("base64"), "path"],
    ["a path that is no text", base64Of({ path: 12, search_content: "notes" }), "path"],
  ];
  for (const [name, params] of ignored) {
    test(`${name} leaves the path field empty`, async ({ app, page, fake, bridge }) => {
      await openSignedIn(app, page, bridge);
      await bridge.emit(page, "navigate-with-params", { route: "/search", params });
      await expect(page).toHaveURL(/\?/);
      // The navigation's last step focuses the box; by then the view has read the address.
      await expect(searchInput(page)).toBeFocused();
      await afterPageRequests(page, fake);
      await expect(pathInput(page)).toHaveValue("");
    });
  }

  test("fields of the right type beside a wrong one are still copied", async ({
    app,
    page,
    fake,
    bridge,
  }) => {
    await openSignedIn(app, page, bridge);
    const params = base64Of({ path: 12, search_content: "notes" });
    await bridge.emit(page, "navigate-with-params", { route: "/search", params });
    await expect(searchInput(page)).toHaveValue("notes");
    await expect(pathInput(page)).toHaveValue("");
    await expect.poll(() => searchRequests(fake).at(-1)?.search_content).toBe("notes");
    expect(searchRequests(fake).at(-1)?.path ?? "").toBe("");
  });

  test('"trigger-text-select" focuses the search box with its whole text selected', async ({
    app,
    page,
    bridge,
  }) => {
    await openSignedIn(app, page, bridge);
    await searchInput(page).fill("quarterly");
    await pathInput(page).focus();
    await bridge.emit(page, "trigger-text-select", "");
    await expect
      .poll(() =>
        page.evaluate(() => {
          const active = document.activeElement as HTMLInputElement;
          return [active.closest(".search-input") !== null, active.selectionStart, active.selectionEnd];
        }),
      )
      .toEqual([true, 0, "quarterly".length]);
  });
});

test.describe("embedded in a dialog", () => {
  test("takes keys only while its dialog is open, and Escape there closes the dialog without a reset", async ({
    page,
    fake,
    harnessSite,
  }) => {
    setSyntheticSearch(fake.state, { total: 25 });
    await page.addInitScript((token) => {
      localStorage.setItem("access_token", token);
      localStorage.setItem("locale", "en");
      localStorage.setItem("caseSensitivePref", "true");
    }, DEFAULT_TOKEN);
    await page.goto(`${harnessSite.url}${EMBED_PAGE}?api=${encodeURIComponent(fake.url)}`);
    await page.getByTestId("open-condition").click();
    const dialog = page.getByRole("dialog");
    const rows = dialog.locator(".el-table__body tr.el-table__row");
    await dialog.locator(".search-input input").fill("hit");
    await expect(rows).toHaveCount(10);

    await page.keyboard.press("ArrowDown");
    await expect(dialog.locator("tr.current-row")).toContainText(hitName(24));
    await page.keyboard.press("Enter");
    await onlyCall(fake, "POST", "/api/openfile");

    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();
    // Keys on the embedding page, away from its button (whose Enter would reopen the dialog).
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    expect(await page.evaluate(() => localStorage.getItem("caseSensitivePref"))).toBe("true");
    for (const key of ["ArrowDown", "Enter", "Control+c", "Escape"]) await page.keyboard.press(key);

    await page.getByTestId("open-condition").click();
    await expect(dialog.locator(".search-input input")).toHaveValue("hit");
    // The reopened dialog's own copy and open: any sent for the keys above would have come first.
    await page.keyboard.press("Control+c");
    await expect.poll(() => calls(fake, "POST", "/api/clipboard").length).toBeGreaterThan(0);
    await page.keyboard.press("Enter");
    await expect.poll(() => calls(fake, "POST", "/api/openfile").length).toBeGreaterThan(1);
    expect(calls(fake, "POST", "/api/clipboard")).toHaveLength(1);
    expect(calls(fake, "POST", "/api/openfile")).toHaveLength(2);
  });
});
