// The quick launcher against the fake server: what is typed and chosen reaches /api/quick_launcher as
// its reduced body, the table shows the server's window, and the keys, the row menu, Reset, the
// export and the dictionary behave as the view promises.
import { execFileSync } from "node:child_process";
import type { Page } from "@playwright/test";
import type { ResultRow } from "../../src/app/api";
import type { QuickLauncherRequest } from "../../src/quick-launcher/quickLauncherRequest";
import { Corpus } from "../fake-server/corpus";
import { answerSearch, setSyntheticSearch, syntheticRow } from "../fake-server/endpoints/search";
import type { FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { expect, test } from "./support/fixtures";

const view = (page: Page) => page.getByTestId("quick-launcher-view");
const queryInput = (page: Page) => view(page).locator("#quick-launcher-input");
const table = (page: Page) => view(page).getByTestId("result-table");
const bodyRows = (page: Page) => table(page).locator(".el-table__body tr.el-table__row");
const headers = (page: Page) => table(page).locator(".el-table__header th");
const currentRow = (page: Page) => table(page).locator("tr.current-row");
const total = (page: Page) => view(page).getByTestId("total");
const menuEntries = (page: Page) => page.locator(".quick-launcher-menu [role=menuitem]");
const previewDialog = (page: Page) => page.locator(".file-preview-dialog");

const launcherRequests = (fake: FakeServer) =>
  fake.log
    .of("POST", "/api/quick_launcher")
    .map((entry) => JSON.parse(entry.rawBody) as QuickLauncherRequest);
const lastRequest = async (fake: FakeServer, count?: number) => {
  if (count === undefined) await expect.poll(() => launcherRequests(fake).length).toBeGreaterThan(0);
  else await expect.poll(() => launcherRequests(fake).length).toBe(count);
  return launcherRequests(fake).at(-1)!;
};

const corpus = new Corpus(30_000);
test.beforeEach(({ fake }) => {
  fake.state.corpus = corpus;
});

async function openLauncher(app: AppDriver, storage: Record<string, string> = {}) {
  await app.open("/quick-launcher", {
    signedIn: true,
    storage: { locale: "en", quickLauncherLoadIcons: "false", ...storage },
  });
}

/** The view with `count` made-up hits for "hit", newest first: shown row i is hit count-1-i. */
async function openWithHits(app: AppDriver, page: Page, fake: FakeServer, count: number, storage = {}) {
  setSyntheticSearch(fake.state, { total: count });
  await openLauncher(app, storage);
  await queryInput(page).fill("hit");
  await expect(total(page)).toHaveText(`Total: ${count}`);
}
const newestHit = (count: number, position: number) => syntheticRow(count - 1 - position);

async function columnTexts(page: Page, header: string): Promise<string[]> {
  const names = (await headers(page).allTextContents()).map((text) => text.trim());
  const index = names.indexOf(header);
  expect(index).toBeGreaterThanOrEqual(0);
  return (
    await bodyRows(page)
      .locator(`td:nth-child(${index + 1})`)
      .allTextContents()
  ).map((t) => t.trim());
}

test.describe("typing", () => {
  test("the box is focused; each change posts the reduced body and shows the server's window", async ({
    app,
    page,
    fake,
  }) => {
    await openLauncher(app);
    await expect(queryInput(page)).toBeFocused();
    await page.keyboard.type("Reports");
    await expect.poll(async () => (await lastRequest(fake)).search_content).toBe("Reports");
    const request = await lastRequest(fake);
    expect(request).toEqual({
      search_content: "Reports",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "full_path",
      sort_by: "modified",
      sort_asc: false,
      content_plugin: [""],
      kind: 0,
      start: 0,
      end: 9,
    });
    const expected = answerSearch(fake.state, request);
    expect(expected.total).toBeGreaterThan(10);
    await expect(total(page)).toHaveText(`Total: ${expected.total}`);
    await expect
      .poll(() => columnTexts(page, "Full Path"))
      .toEqual(expected.data.map((row) => row.full_path));
    expect((await headers(page).allTextContents()).map((t) => t.trim())).toEqual([
      "Name",
      "Server",
      "Extensions",
      "Full Path",
      "Size",
      "Modified",
    ]);
    await expect(table(page).locator("th.is-sortable")).toHaveCount(0);
    expect(fake.log.of("POST", "/api/search")).toHaveLength(0);

    const sent = launcherRequests(fake).length;
    await queryInput(page).fill("");
    await expect(total(page)).toHaveText("Total: 0");
    await expect(bodyRows(page)).toHaveCount(0);
    await expect(view(page).getByRole("button", { name: "Export" })).toHaveCount(0);
    expect(launcherRequests(fake)).toHaveLength(sent);
  });

  test("a slow reply overtaken by a cleared box never shows", async ({ app, page, fake }) => {
    await openLauncher(app);
    fake.script("POST", "/api/quick_launcher", { delayMs: 300, times: 1 });
    const reply = page.waitForResponse((r) => r.url().endsWith("/api/quick_launcher"));
    await queryInput(page).fill("Reports");
    await expect.poll(() => launcherRequests(fake).length).toBe(1);
    await queryInput(page).fill("");
    await (await reply).finished();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    await expect(bodyRows(page)).toHaveCount(0);
    await expect(total(page)).toHaveText("Total: 0");
  });
});

test.describe("form keys", () => {
  test("Alt+4 three times sends kinds 1, 2, 0 and stores each; Alt+1 toggles the base plugin", async ({
    app,
    page,
    fake,
  }) => {
    await openLauncher(app);
    await queryInput(page).fill("Reports");
    await lastRequest(fake, 1);
    for (const [index, kind] of [1, 2, 0].entries()) {
      await page.keyboard.press("Alt+4");
      expect(await lastRequest(fake, index + 2)).toMatchObject({ kind, start: 0 });
      expect((await app.storage()).quickLauncherKindPref).toBe(String(kind));
    }
    await page.keyboard.press("Alt+1");
    expect((await lastRequest(fake, 5)).content_plugin).toEqual([]);
    expect((await app.storage()).quickLauncherContentPlugins).toBe("[]");
    // Each key's search is let out before the next key: one still waiting would be replaced.
    await page.keyboard.press("Alt+3");
    await lastRequest(fake, 6);
    await page.keyboard.press("Alt+1");
    expect((await lastRequest(fake, 7)).content_plugin).toEqual(["pinyin_first_letter", ""]);
    expect((await app.storage()).quickLauncherContentPlugins).toBe('["pinyin_first_letter",""]');
    // The file search's own keys stay untouched.
    expect(await app.storage()).not.toHaveProperty("kindPref");
    expect(await app.storage()).not.toHaveProperty("contentPlugins");
    await expect(view(page).getByRole("checkbox", { name: "Base" })).toBeChecked();
    await expect(view(page).getByRole("checkbox", { name: "Pinyin", exact: true })).not.toBeChecked();
  });

  test("the icon switch is stored and sends no search", async ({ app, page, fake }) => {
    await openLauncher(app);
    await queryInput(page).fill("Reports");
    await lastRequest(fake, 1);
    await view(page).getByTestId("load-icons").click();
    await expect.poll(async () => (await app.storage()).quickLauncherLoadIcons).toBe("true");
    await expect.poll(() => fake.log.of("POST", "/api/icons_vec").length).toBeGreaterThan(0);
    expect(launcherRequests(fake)).toHaveLength(1);
  });
});

test.describe("windows", () => {
  test("a wheel burst moves the window once by 3 hits with one request", async ({ app, page, fake }) => {
    await openWithHits(app, page, fake, 1000);
    const before = launcherRequests(fake).length;
    await table(page).evaluate((element) => {
      for (let i = 0; i < 4; i++)
        element.dispatchEvent(new WheelEvent("wheel", { deltaY: 120, cancelable: true, bubbles: true }));
    });
    await expect.poll(async () => (await columnTexts(page, "Name"))[0]).toBe(newestHit(1000, 3).name);
    expect(launcherRequests(fake).slice(before)).toEqual([expect.objectContaining({ start: 3, end: 12 })]);
    expect(
      await view(page)
        .getByTestId("position-bar")
        .evaluate((e) => e.getBoundingClientRect().width),
    ).toBe(8);
    await expect(view(page).locator(".el-pager li.is-active")).toHaveText("1");
  });

  test("a typed page size is clamped, stored, and asks for page 1 again", async ({ app, page, fake }) => {
    await openWithHits(app, page, fake, 1000, { quickLauncherPageSizePref: "20" });
    await view(page).locator(".el-pager li", { hasText: /^3$/ }).click();
    await expect.poll(async () => (await lastRequest(fake)).start).toBe(40);
    expect(await lastRequest(fake)).toMatchObject({ start: 40, end: 59 });
    const pageSize = view(page).getByTestId("page-size");
    await pageSize.click();
    await pageSize.locator("input").fill("-5");
    await pageSize.locator("input").press("Enter");
    await expect.poll(async () => (await app.storage()).quickLauncherPageSizePref).toBe("1");
    await expect.poll(async () => (await lastRequest(fake)).end).toBe(0);
    expect(await lastRequest(fake)).toMatchObject({ start: 0, end: 0 });
    await expect(bodyRows(page)).toHaveCount(1);
    await expect(view(page).locator(".el-pager li.is-active")).toHaveText("1");
  });
});

test.describe("Reset", () => {
  test("removes exactly its keys, keeps the layout, returns the page size in use to 10", async ({
    app,
    page,
    fake,
  }) => {
    const layout = {
      quickLauncherFontSizePref: "18",
      quickLauncherRowHeightPref: "24",
      quickLauncherPageSelection: "true",
    };
    await openWithHits(app, page, fake, 100, {
      ...layout,
      quickLauncherPageSizePref: "20",
      quickLauncherKindPref: "2",
      quickLauncherContentPlugins: '["pinyin"]',
    });
    expect(await lastRequest(fake)).toMatchObject({ kind: 2, content_plugin: ["pinyin"], end: 19 });
    await view(page).getByTestId("reset").click();
    await expect(page.locator(".el-message--success").filter({ hasText: "Reset" })).toBeVisible();
    await expect(queryInput(page)).toHaveValue("");
    await expect(queryInput(page)).toBeFocused();
    await expect(total(page)).toHaveText("Total: 0");
    const stored = await app.storage();
    for (const key of [
      "quickLauncherContentPlugins",
      "quickLauncherPageSizePref",
      "quickLauncherKindPref",
      "quickLauncherLoadIcons",
    ])
      expect(stored[key], key).toBeUndefined();
    expect(stored).toMatchObject(layout);
    await expect(view(page).getByTestId("page-size")).toHaveText("10");

    const before = launcherRequests(fake).length;
    await queryInput(page).fill("hit");
    expect(await lastRequest(fake, before + 1)).toMatchObject({
      kind: 0,
      content_plugin: [""],
      start: 0,
      end: 9,
    });
  });
});

test.describe("export", () => {
  const READ_TSV = `
import csv, json, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    print(json.dumps(list(csv.reader(f, delimiter="\\t", quoting=csv.QUOTE_NONE))))
`;

  test("2,500 hits in three pages, with the text of the moment Export was pressed", async ({
    app,
    page,
    fake,
  }) => {
    await openWithHits(app, page, fake, 2500);
    const download = page.waitForEvent("download");
    await view(page).getByRole("button", { name: "Export" }).click();
    await queryInput(page).fill("other");
    const file = await download;
    await expect(page.locator(".el-message--success").filter({ hasText: "Export successful" })).toBeVisible();
    expect(file.suggestedFilename()).toMatch(/^quick_launcher_results_\d{13}\.tsv$/);
    const lines = JSON.parse(
      execFileSync("python3", ["-c", READ_TSV, (await file.path())!], { encoding: "utf8" }),
    ) as string[][];
    expect(lines[0]).toEqual(["Name", "Server", "Extension", "Full Path", "Size", "Modified"]);
    expect(lines).toHaveLength(2501);
    expect(lines[1][3]).toBe(newestHit(2500, 0).full_path);
    expect(lines[2500][3]).toBe(newestHit(2500, 2499).full_path);
    const pages = launcherRequests(fake).filter((r) => r.end - r.start > 9);
    expect(pages.map((r) => [r.start, r.end, r.search_content])).toEqual([
      [0, 999, "hit"],
      [1000, 1999, "hit"],
      [2000, 2499, "hit"],
    ]);
  });
});

test.describe("keyboard and row menu", () => {
  const row = (full_path: string, folder: boolean): ResultRow => ({
    name: full_path.split(/[\\/]/).pop()!,
    full_path,
    server_name: "office",
    size: folder ? 0 : 4096,
    modified: 133485408000000000,
    folder,
  });
  const FILE = row("/srv/team docs/plan.txt", false);
  const FOLDER = row("D:\\docs\\archive", true);

  async function openWithRows(app: AppDriver, page: Page, fake: FakeServer) {
    fake.script("POST", "/api/quick_launcher", { body: { total: 2, data: [FILE, FOLDER] }, times: 1 });
    await openLauncher(app);
    await queryInput(page).fill("plan");
    await expect(bodyRows(page)).toHaveCount(2);
  }

  test("find, open, preview and enter folders by keyboard alone", async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await page.keyboard.press("ArrowDown");
    await expect(currentRow(page)).toContainText("plan.txt");
    await page.keyboard.press("Enter");
    await expect.poll(() => fake.log.of("POST", "/api/openfile").length).toBe(1);
    const open = fake.log.of("POST", "/api/openfile")[0];
    expect(JSON.parse(open.rawBody)).toMatchObject({ path: FILE.full_path, admin: false });
    expect(open.headers["x-proxy"]).toBe("office");

    await page.keyboard.press("Space");
    await expect(previewDialog(page)).toBeVisible();
    // While the preview is open only Escape acts.
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    expect(fake.log.of("POST", "/api/openfile")).toHaveLength(1);
    await page.keyboard.press("Escape");
    await expect(previewDialog(page)).toBeHidden();
    await expect(currentRow(page)).toContainText("plan.txt");

    await page.keyboard.press("ArrowRight");
    await expect(menuEntries(page)).toHaveText([
      "Open",
      "Open as Admin",
      "Show in Folder",
      "Enter Parent Folder",
      "Preview",
      "Download",
      "Copy Meta Data",
      "Copy",
      "Cut",
    ]);
    await expect(menuEntries(page).nth(0)).toHaveCSS("background-color", "rgb(64, 158, 255)");
    for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowDown");
    await expect(menuEntries(page).nth(3)).toHaveClass(/is-highlighted/);
    await page.keyboard.press("Enter");
    await expect(menuEntries(page)).toHaveCount(0);
    await expect(queryInput(page)).toHaveValue("/srv/team docs");
    expect((await lastRequest(fake)).search_content).toBe("/srv/team<and>docs");
  });

  test("a folder row's menu enters the folder as it is", async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await bodyRows(page).nth(1).click({ button: "right" });
    await expect(menuEntries(page)).toHaveText([
      "Open",
      "Show in Folder",
      "Search in current folder",
      "Copy Meta Data",
      "Copy",
      "Cut",
    ]);
    await menuEntries(page).filter({ hasText: "Search in current folder" }).click();
    await expect(queryInput(page)).toHaveValue(FOLDER.full_path);
    expect((await lastRequest(fake)).search_content).toBe(FOLDER.full_path);
  });

  test("Escape closes the preview, then the menu, then resets", async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await bodyRows(page).first().click();
    await page.keyboard.press("Space");
    await expect(previewDialog(page)).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(previewDialog(page)).toBeHidden();
    await page.keyboard.press("ArrowRight");
    await expect(menuEntries(page)).toHaveCount(9);
    await page.keyboard.press("Escape");
    await expect(menuEntries(page)).toHaveCount(0);
    await expect(queryInput(page)).toHaveValue("plan");
    await page.keyboard.press("Escape");
    await expect(queryInput(page)).toHaveValue("");
    await expect(bodyRows(page)).toHaveCount(0);
  });

  test('"Download" opens the address with the token and server encoded', async ({ app, page, fake }) => {
    await openWithRows(app, page, fake);
    await bodyRows(page).first().click({ button: "right" });
    const popup = page.waitForEvent("popup");
    await menuEntries(page).filter({ hasText: "Download" }).click();
    const url = new URL((await popup).url());
    expect(url.origin).toBe(fake.url);
    expect(decodeURIComponent(url.pathname)).toBe(`/api/download/${FILE.full_path}`);
    expect(url.searchParams.get("x-proxy")).toBe("office");
    expect(url.searchParams.get("Authorization")).toBe((await app.storage()).access_token);
  });
});

test("a language other than Chinese and English shows the English texts", async ({ app, page }) => {
  await openLauncher(app, { locale: "fr" });
  await expect(queryInput(page)).toHaveAttribute("placeholder", "Enter search content");
  await expect(view(page).getByTestId("plugins").locator(".el-checkbox")).toHaveText([
    "Base",
    "Pinyin",
    "Pinyin First Letter",
  ]);
  await expect(view(page).getByTestId("reset")).toHaveText("Reset");
  await expect(view(page).getByText("Load Icons")).toBeVisible();
  await expect(total(page)).toHaveText("Total: 0");
});
