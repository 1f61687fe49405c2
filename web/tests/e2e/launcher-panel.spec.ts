// The launcher panel against the fake server: what a load shows (failures included), the dialogs,
// confirmations and their POST bodies, drags with real mouse steps followed by the server's stored
// order, keys and menus to their requests, the Escape chain, and no listener left behind.
import type { Locator, Page } from "@playwright/test";
import {
  setLauncherGroups,
  storedLauncherGroups,
  type StoredLauncherGroup,
} from "../fake-server/endpoints/launcher-groups";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import type { Behaviour } from "../fake-server/types";
import type { AppDriver } from "./support/app-driver";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const GROUPS = "/api/launcher_groups";

const sections = (page: Page) => page.locator(".launcher-section");
const sectionTitles = (page: Page) => page.locator(".launcher-section .section-title");
const tiles = (page: Page) => page.locator(".launcher-tile");
const tile = (page: Page, name: string) => tiles(page).filter({ has: page.getByText(name, { exact: true }) });
const tileNames = (section: Locator) => section.locator(".tile-name");
const menuEntries = (page: Page) => page.locator(".launcher-item-menu [role=menuitem]");
const messageBox = (page: Page) => page.locator(".el-message-box");

const posted = (fake: FakeServer) =>
  fake.log.of("POST", GROUPS).map((entry) => JSON.parse(entry.rawBody) as { groups: StoredLauncherGroup[] });
const stored = (fake: FakeServer) => storedLauncherGroups(fake.state, DEFAULT_TOKEN);

async function openPanel(
  app: AppDriver,
  page: Page,
  fake: FakeServer,
  groups: StoredLauncherGroup[],
  script?: Behaviour,
): Promise<void> {
  setLauncherGroups(fake.state, DEFAULT_TOKEN, groups);
  if (script) fake.script("GET", GROUPS, script);
  await recordToasts(page);
  await app.open("/launcher-panel", { signedIn: true, storage: { locale: "en" } });
}

/** Waits until the panel's document listeners are in place (the filter box is focused just before). */
async function ready(page: Page): Promise<void> {
  await expect(page.locator(".launcher-filter input")).toBeFocused();
}

async function toastTexts(page: Page, type?: string): Promise<string[]> {
  return (await toasts(page)).filter((t) => !type || t.type === type).map((t) => t.text);
}

const TOOLS: StoredLauncherGroup[] = [
  { name: "Tools", items: ["C:\\Tools\\app.exe", "D:/bin/run.bat", "notepad.exe", "C:\\noicon\\x.exe"] },
  { name: "Docs", items: ["C:\\Docs\\", "\\\\nas\\share\\plan.docx"] },
  { name: "Empty", items: [] },
];

test.describe("loading", () => {
  test("draws each non-empty group with its tiles, marks and icons, in the server's order", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await expect(sectionTitles(page)).toHaveText(["Tools", "Docs"]);
    await expect(tileNames(sections(page).nth(0))).toHaveText(["app.exe", "run.bat", "notepad.exe", "x.exe"]);
    await expect(tileNames(sections(page).nth(1))).toHaveText(["Docs", "plan.docx"]);
    await expect(tile(page, "notepad.exe")).toHaveClass(/needs-path/);
    await expect(tile(page, "notepad.exe").locator(".tile-needs-path")).toHaveText("Needs path");
    await expect(page.locator(".needs-path")).toHaveCount(1);
    await expect(tile(page, "app.exe").locator("img")).toHaveAttribute("src", /^data:image\/png;base64,/);
    await expect(tile(page, "x.exe").locator("img")).toHaveCount(0);
    // The empty group is offered in the selector although it is not drawn.
    await page.locator(".launcher-group-select").click();
    await expect(page.locator(".el-select-dropdown__item:visible")).toHaveText([
      "All Groups",
      "Tools",
      "Docs",
      "Empty",
    ]);
    expect(fake.log.of("GET", GROUPS)[0].headers["x-proxy"]).toBeUndefined();
  });

  // Every reply that does not carry a usable list: the panel says the load failed, offers Reload,
  // claims nothing about the server's list and cannot save over it.
  const failures: { name: string; script: Behaviour }[] = [
    { name: "a 500 reply", script: { status: 500 } },
    { name: "a reply that is not JSON", script: { body: "<html>oops" } },
    { name: 'a 200 {"error"}', script: { body: { error: "launcher store locked" } } },
    { name: 'a 200 {"message"}', script: { body: { message: "launcher store locked" } } },
    { name: "null", script: { body: null } },
    { name: "[]", script: { body: [] } },
    { name: "groups as an object", script: { body: { groups: { Tools: TOOLS[0] } } } },
    { name: "groups as null", script: { body: { groups: null } } },
    { name: "groups as a text", script: { body: { groups: "Tools" } } },
    { name: 'items:"x"', script: { body: { groups: [{ name: "G", items: "x" }] } } },
    { name: "a name that is not text", script: { body: { groups: [{ name: 5, items: [] }] } } },
    { name: "a 302 to JSON", script: { redirect: "json" } },
    { name: "a 302 to HTML", script: { redirect: "html" } },
  ];
  for (const { name, script } of failures) {
    test(`${name} is a failed load that saves nothing until Reload brings the list`, async ({
      app,
      page,
      fake,
    }) => {
      await openPanel(app, page, fake, TOOLS, { ...script, times: 1 });
      await expect.poll(() => toastTexts(page, "error")).toEqual(["Failed to load data from server"]);
      await expect(page.locator(".launcher-load-failed")).toBeVisible();
      await expect(page.locator(".launcher-empty")).toHaveCount(0);
      await expect(page.locator(".add-item-button")).toBeDisabled();
      await expect(page.locator(".edit-mode-button")).toBeDisabled();
      await page.locator(".reload-button").click();
      await expect(sectionTitles(page)).toHaveText(["Tools", "Docs"]);
      await expect(page.locator(".add-item-button")).toBeEnabled();
      // Both loads have been answered: a save of the unusable one would have gone out before.
      expect(fake.log.of("GET", GROUPS)).toHaveLength(2);
      expect(posted(fake)).toEqual([]);
    });
  }

  test("a load that never answers fails at 30 s with Reload, not an empty panel", async ({
    app,
    page,
    fake,
  }) => {
    await page.clock.install();
    await openPanel(app, page, fake, TOOLS, { mode: "hang", times: 1 });
    await expect.poll(() => fake.log.of("GET", GROUPS).length).toBe(1);
    await expect(page.locator(".launcher-empty")).toHaveCount(0);
    await page.clock.fastForward(30_000);
    await expect(page.locator(".launcher-load-failed")).toBeVisible();
    await expect(page.locator(".launcher-empty")).toHaveCount(0);
    await page.locator(".reload-button").click();
    await expect(sectionTitles(page)).toHaveText(["Tools", "Docs"]);
    expect(posted(fake)).toEqual([]);
  });

  test("a group of 100,000 items draws its first tiles and saves every item back", async ({
    app,
    page,
    fake,
  }) => {
    const items = Array.from({ length: 100_000 }, (_, i) => `C:\\Big\\item-${i}.exe`);
    await openPanel(app, page, fake, [{ name: "Big", items }]);
    // Reading a reply of several megabytes takes its time on a busy machine; drawing it must not.
    await expect(page.locator(".launcher-more")).toHaveText("99,800 more not shown", { timeout: 60_000 });
    await expect(tiles(page)).toHaveCount(200);
    await ready(page);
    await page.locator(".add-item-button").click();
    await page.locator(".launcher-item-dialog input").first().fill("C:\\new.exe");
    await page.locator(".launcher-item-dialog").getByRole("button", { name: "Confirm" }).click();
    await expect.poll(() => posted(fake).length).toBe(1);
    expect(posted(fake)[0].groups[0].items).toEqual([...items, "C:\\new.exe"]);
  });
});

test("every launcher call answered by a redirect says it failed, the preview's download included", async ({
  app,
  page,
  fake,
}) => {
  for (const [method, path] of [
    ["POST", GROUPS],
    ["POST", "/api/openfile"],
    ["GET", "/api/locate/"],
    ["POST", "/api/clipboard"],
    ["GET", "/api/download/*"],
  ]) {
    fake.script(method, path, { redirect: "html" });
  }
  await openPanel(app, page, fake, [{ name: "Tools", items: ["C:\\Tools\\notes.txt"] }]);
  await ready(page);
  const item = tile(page, "notes.txt");
  await item.click();
  for (const key of ["Enter", "Control+Enter", "Control+c"]) await page.keyboard.press(key);
  await expect
    .poll(async () => (await toastTexts(page, "error")).sort())
    .toEqual(["Failed to copy: HTTP redirect (not followed)", "Locate failed", "Run failed"].sort());
  await page.keyboard.press("Space");
  const preview = page.locator(".file-preview-dialog");
  await expect(preview).toContainText("HTTP redirect (not followed)");
  await expect(preview).not.toContainText("Gateway sign-in");
  await page.keyboard.press("Escape");
  await page.locator(".add-item-button").click();
  await page.locator(".launcher-item-dialog input").first().fill("C:\\new.exe");
  await page.locator(".launcher-item-dialog").getByRole("button", { name: "Confirm" }).click();
  await expect.poll(() => toastTexts(page, "error")).toContain("Failed to sync to server");
  expect(await toastTexts(page, "success")).not.toContain("Item added to launcher");
  expect(fake.log.of("GET", "/gateway/sign-in.html")).toEqual([]);
});

test.describe("editing", () => {
  test("adds a typed path without its quotes, saves the whole list and shows the new tile", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await page.locator(".add-item-button").click();
    const dialog = page.locator(".launcher-item-dialog");
    await expect(dialog.locator(".el-dialog__title")).toHaveText("Manual Input");
    await dialog.locator(".item-path-input input").fill('  "C:\\Program Files\\New App\\new.exe" ');
    await dialog.locator(".item-path-input input").press("Enter");
    await expect(dialog).toBeVisible();
    expect(fake.log.of("POST", "/api/openfile")).toHaveLength(0);
    await dialog.locator(".dialog-confirm").click();
    await expect.poll(() => posted(fake).length).toBe(1);
    expect(posted(fake)[0]).toEqual({
      groups: [
        { ...TOOLS[0], items: [...TOOLS[0].items, "C:\\Program Files\\New App\\new.exe"] },
        TOOLS[1],
        TOOLS[2],
      ],
    });
    await expect(tileNames(sections(page).nth(0)).last()).toHaveText("new.exe");
    await expect.poll(() => toastTexts(page)).toContain("Item added to launcher");
    // The icon refresh after the dialog gives the new tile its icon.
    await expect(tile(page, "new.exe").locator("img")).toHaveAttribute("src", /^data:image\/png/);
  });

  test("refuses an empty path and keeps the dialog open", async ({ app, page, fake }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await page.locator(".add-item-button").click();
    await page.locator(".launcher-item-dialog .item-path-input input").fill("   ");
    await page.locator(".launcher-item-dialog .dialog-confirm").click();
    await expect.poll(() => toastTexts(page, "warning")).toEqual(["Please enter file path"]);
    await expect(page.locator(".launcher-item-dialog")).toBeVisible();
    expect(posted(fake)).toHaveLength(0);
  });

  test("renames a group, deletes the chosen group and clears all, each with its body and message", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await page.locator(".edit-mode-button").click();
    await expect(page.locator(".edit-mode-button")).toHaveText("Exit Edit");
    await expect(page.locator(".section-hint").first()).toHaveText("Drag icons between groups to reorder");

    await sections(page).nth(1).locator(".section-edit").click();
    const groupDialog = page.locator(".launcher-group-dialog");
    await expect(groupDialog.locator(".group-name-input input")).toHaveValue("Docs");
    await groupDialog.locator(".group-name-input input").fill("  Papers  ");
    await groupDialog.locator(".dialog-confirm").click();
    await expect.poll(() => posted(fake).length).toBe(1);
    expect(posted(fake)[0].groups.map((g) => g.name)).toEqual(["Tools", "Papers", "Empty"]);
    await expect.poll(() => toastTexts(page)).toContain("Group updated");

    await page.locator(".launcher-group-select").click();
    await page.locator(".el-select-dropdown__item:visible", { hasText: "Tools" }).click();
    await expect(page.locator(".section-hint")).toHaveText("Drag icons to reorder");
    await page.locator(".delete-group-button").click();
    await expect(messageBox(page).locator(".el-message-box__message")).toHaveText(
      'Are you sure you want to delete this group? Items in this group will be deleted. "Tools"',
    );
    await messageBox(page).locator(".el-message-box__btns .el-button--primary").click();
    await expect.poll(() => posted(fake).length).toBe(2);
    expect(posted(fake)[1]).toEqual({ groups: [{ ...TOOLS[1], name: "Papers" }, TOOLS[2]] });
    await expect(sectionTitles(page)).toHaveText(["Papers"]);
    await expect.poll(() => toastTexts(page)).toContain("Group deleted");

    await page.locator(".clear-all-button").click();
    await expect(messageBox(page).locator(".el-message-box__message")).toHaveText(
      "Are you sure you want to clear all launcher items?",
    );
    await messageBox(page).locator(".el-message-box__btns .el-button--primary").click();
    await expect.poll(() => posted(fake).length).toBe(3);
    expect(stored(fake)).toEqual([
      { name: "Papers", items: [] },
      { name: "Empty", items: [] },
    ]);
    await expect(page.locator(".launcher-empty")).toBeVisible();
    await expect.poll(() => toastTexts(page, "success")).toContain("Clear All");
  });

  test("confirms a removal with the name as typed, and Cancel changes nothing", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, [{ name: "G", items: ["C:\\a$&b.exe", "C:\\keep.exe"] }]);
    await ready(page);
    await page.locator(".edit-mode-button").click();
    await tile(page, "a$&b.exe").locator(".tile-remove").click();
    await expect(messageBox(page).locator(".el-message-box__message")).toHaveText(
      'Are you sure you want to delete "a$&b.exe"?',
    );
    await messageBox(page).locator(".el-message-box__btns button", { hasText: "Cancel" }).click();
    await expect(messageBox(page)).toBeHidden();
    expect(posted(fake)).toHaveLength(0);

    await tile(page, "a$&b.exe").locator(".tile-remove").click();
    await messageBox(page).locator(".el-message-box__btns .el-button--primary").click();
    await expect.poll(() => stored(fake)).toEqual([{ name: "G", items: ["C:\\keep.exe"] }]);
    await expect.poll(() => toastTexts(page)).toContain("Item removed from launcher");
  });
});

/** Resolves once no tile is still sliding to its new place (the grid animates each move). */
async function tilesSettled(page: Page): Promise<void> {
  await expect
    .poll(() =>
      page
        .locator(".launcher-tile")
        .evaluateAll((tiles) => tiles.some((t) => (t as HTMLElement).style.transform)),
    )
    .toBe(false);
}

/** Drags a tile with real mouse steps and drops it over the right half of another tile. */
async function dragTile(page: Page, from: Locator, to: Locator): Promise<void> {
  const start = (await from.boundingBox())!;
  const end = (await to.boundingBox())!;
  const [x, y] = [end.x + end.width * 0.8, end.y + end.height / 2];
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(start.x + start.width / 2 + 8, start.y + start.height / 2 + 8, { steps: 4 });
  await page.mouse.move(end.x + end.width * 0.75, end.y + end.height / 2, { steps: 12 });
  await page.mouse.move(x, y, { steps: 4 });
  // The grid ignores the pointer over a tile that is still sliding, as a hand would wait for it:
  // once the tiles have settled, a small move where the pointer is lets a skipped swap happen.
  await tilesSettled(page);
  await page.mouse.move(x + 2, y, { steps: 2 });
  await tilesSettled(page);
  await page.mouse.up();
}

test.describe("dragging in edit mode", () => {
  test("reorders within a group; the server stores the order and the panel shows it after the reload", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await page.locator(".edit-mode-button").click();
    await dragTile(page, tile(page, "app.exe"), tile(page, "notepad.exe"));
    await expect.poll(() => toastTexts(page, "success")).toContain("Position updated");
    const tools = stored(fake)[0].items;
    expect(tools).toEqual(["D:/bin/run.bat", "notepad.exe", "C:\\Tools\\app.exe", "C:\\noicon\\x.exe"]);
    expect(fake.log.of("GET", GROUPS)).toHaveLength(2);
    await expect(tileNames(sections(page).nth(0))).toHaveText(tools.map((p) => p.split(/[\\/]/).pop()!));
    expect(stored(fake).slice(1)).toEqual(TOOLS.slice(1));
  });

  test("moves a tile into another group, and a chosen group stays chosen after the reload", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await page.locator(".edit-mode-button").click();
    await dragTile(page, tile(page, "run.bat"), tile(page, "plan.docx"));
    await expect.poll(() => toastTexts(page, "success")).toContain("Position updated");
    expect(stored(fake)[0].items).toEqual(["C:\\Tools\\app.exe", "notepad.exe", "C:\\noicon\\x.exe"]);
    expect(stored(fake)[1].items).toEqual(["C:\\Docs\\", "\\\\nas\\share\\plan.docx", "D:/bin/run.bat"]);
    await expect(tileNames(sections(page).nth(1))).toHaveCount(3);

    await page.locator(".launcher-group-select").click();
    await page.locator(".el-select-dropdown__item:visible", { hasText: "Docs" }).click();
    await expect(sectionTitles(page)).toHaveText(["Docs"]);
    const docs = sections(page).nth(0);
    await dragTile(page, docs.locator(".launcher-tile").first(), docs.locator(".launcher-tile").last());
    await expect.poll(() => fake.log.of("POST", GROUPS).length, { message: app.console.join("\n") }).toBe(2);
    await expect.poll(() => fake.log.of("GET", GROUPS).length).toBe(3);
    expect(stored(fake)[1].items).toEqual(["\\\\nas\\share\\plan.docx", "D:/bin/run.bat", "C:\\Docs\\"]);
    await expect(tileNames(docs)).toHaveText(["plan.docx", "run.bat", "Docs"]);
    await expect(sectionTitles(page)).toHaveText(["Docs"]);
    await expect(page.locator(".launcher-group-select")).toContainText("Docs");
  });

  test("a failed save reloads nothing and says so", async ({ app, page, fake }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    fake.script("POST", GROUPS, { status: 500 });
    await page.locator(".edit-mode-button").click();
    await dragTile(page, tile(page, "app.exe"), tile(page, "notepad.exe"));
    await expect
      .poll(() => toastTexts(page, "error"))
      .toEqual(["Failed to sync to server", "Failed to update position"]);
    expect(fake.log.of("GET", GROUPS)).toHaveLength(1);
    expect(stored(fake)).toEqual(TOOLS);
  });
});

test.describe("keys and menus", () => {
  test("Enter opens a file without x-proxy, locates a folder, and refuses an item that needs a path", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await tile(page, "app.exe").click();
    await page.keyboard.press("Enter");
    await expect.poll(() => fake.log.of("POST", "/api/openfile").length).toBe(1);
    const open = fake.log.of("POST", "/api/openfile")[0];
    expect(JSON.parse(open.rawBody)).toEqual({
      path: "C:\\Tools\\app.exe",
      work_folder: "C:\\Tools",
      admin: false,
    });
    expect(open.headers["x-proxy"]).toBeUndefined();

    await tile(page, "notepad.exe").click();
    await page.keyboard.press("Enter");
    await expect.poll(() => toastTexts(page, "warning")).toEqual(["Please set full file path first"]);

    // A folder added in the dialog is shown in its folder.
    await page.locator(".add-item-button").click();
    await page.locator(".launcher-item-dialog .item-path-input input").fill("E:\\Games\\");
    await page.locator(".launcher-item-dialog .dialog-confirm").click();
    await expect(tile(page, "E:\\Games\\")).toBeVisible();
    await tile(page, "E:\\Games\\").dblclick();
    await expect.poll(() => fake.log.of("GET", "/api/locate/").length).toBe(1);
    const locate = fake.log.of("GET", "/api/locate/")[0];
    expect(locate.search).toBe(`path=${encodeURIComponent("E:\\Games\\")}`);
    expect(locate.headers["x-proxy"]).toBeUndefined();
    expect(fake.log.of("POST", "/api/openfile")).toHaveLength(1);
  });

  test("keys typed in a dialog never reach the panel's shortcuts", async ({ app, page, fake }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await tile(page, "app.exe").click();
    await page.locator(".add-item-button").click();
    const field = page.locator(".launcher-item-dialog .item-path-input input");
    await field.fill("C:\\typed.exe");
    await field.press("Enter");
    await field.press("Control+c");
    await field.press("ArrowDown");
    await field.press("Escape");
    await expect(page.locator(".launcher-item-dialog")).toBeHidden();
    await expect(page.locator(".is-selected .tile-name")).toHaveText("app.exe");
    expect(fake.log.of("POST", "/api/openfile")).toHaveLength(0);
    expect(fake.log.of("POST", "/api/clipboard")).toHaveLength(0);
    await page.keyboard.press("Control+c");
    await expect.poll(() => fake.log.of("POST", "/api/clipboard").length).toBe(1);
    expect(JSON.parse(fake.log.of("POST", "/api/clipboard")[0].rawBody)).toEqual({
      files: ["C:\\Tools\\app.exe"],
      operation: 1,
    });
  });

  test("the keyboard menu walks its entries, greys what needs a path, and offers Set Path in edit mode", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await page.keyboard.press("ArrowUp");
    await expect(page.locator(".is-selected .tile-name")).toHaveText("plan.docx");
    await page.keyboard.press("ArrowDown");
    await expect(page.locator(".is-selected .tile-name")).toHaveText("app.exe");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await expect(page.locator(".is-selected .tile-name")).toHaveText("notepad.exe");
    await page.keyboard.press("ArrowRight");
    await expect(menuEntries(page)).toHaveText([
      "Open",
      "Open as Admin",
      "Show in Folder",
      "Preview",
      "Copy Path",
      "Copy",
      "Cut",
    ]);
    await expect(menuEntries(page).nth(0)).toHaveClass(/is-highlighted/);
    await expect(page.locator(".launcher-item-menu .is-greyed")).toHaveText([
      "Open",
      "Open as Admin",
      "Show in Folder",
      "Preview",
    ]);
    await page.keyboard.press("Enter");
    await expect(menuEntries(page)).toHaveCount(0);
    expect(await toastTexts(page, "warning")).toEqual([]);
    expect(fake.log.of("POST", "/api/openfile")).toHaveLength(0);

    // The mouse menu runs a greyed entry, whose action warns.
    await tile(page, "notepad.exe").click({ button: "right" });
    await menuEntries(page)
      .filter({ hasText: /^Open$/ })
      .click({ force: true });
    await expect.poll(() => toastTexts(page, "warning")).toEqual(["Please set full file path first"]);

    await page.locator(".edit-mode-button").click();
    await tile(page, "notepad.exe").click({ button: "right" });
    await expect(menuEntries(page)).toHaveCount(0);
    await page.keyboard.press("ArrowRight");
    await expect(menuEntries(page)).toContainText(["Set Path", "Remove"]);
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowUp");
    await expect(page.locator(".launcher-item-menu .is-highlighted")).toHaveText("Set Path");
    await page.keyboard.press("Enter");
    const dialog = page.locator(".launcher-item-dialog");
    await expect(dialog.locator(".el-dialog__title")).toHaveText("Set Path");
    await expect(dialog.locator(".item-path-input input")).toHaveValue("");
    await dialog.locator(".item-path-input input").fill("C:\\Windows\\notepad.exe");
    await dialog.locator(".dialog-confirm").click();
    await expect.poll(() => stored(fake)[0].items[2]).toBe("C:\\Windows\\notepad.exe");
    await expect.poll(() => toastTexts(page, "success")).toContain("Path updated");
    await expect(page.locator(".needs-path")).toHaveCount(0);
  });

  test("Copy Path puts the item's path as stored on the local clipboard, and no server is asked", async ({
    app,
    page,
    fake,
  }) => {
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await tile(page, "plan.docx").click({ button: "right" });
    await menuEntries(page)
      .filter({ hasText: /^Copy Path$/ })
      .click();
    await expect(menuEntries(page)).toHaveCount(0);
    await expect.poll(() => toastTexts(page, "success")).toEqual(["Path copied to clipboard"]);
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe("\\\\nas\\share\\plan.docx");
    expect(fake.log.of("POST", "/api/clipboard")).toHaveLength(0);
  });

  test("Escape empties the focused filter, then returns to all groups; the group keys walk round", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    await page.keyboard.press("Alt+2");
    await expect(sectionTitles(page)).toHaveText(["Tools"]);
    await page.locator(".launcher-filter input").fill("nomatch");
    await expect(sections(page)).toHaveCount(0);
    await expect(page.locator(".launcher-empty")).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(page.locator(".launcher-filter input")).toHaveValue("");
    await expect(sectionTitles(page)).toHaveText(["Tools"]);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowRight");
    await expect(menuEntries(page).first()).toHaveText("Open");
    await page.keyboard.press("Escape");
    await expect(menuEntries(page)).toHaveCount(0);
    await expect(sectionTitles(page)).toHaveText(["Tools"]);
    await expect(page.locator(".launcher-tile.is-selected .tile-name")).toHaveText("app.exe");
    await page.keyboard.press("Escape");
    await expect(sectionTitles(page)).toHaveText(["Tools", "Docs"]);
    await expect(page.locator(".launcher-tile.is-selected")).toHaveCount(0);

    await page.keyboard.press("Alt+1");
    await expect(page.locator(".launcher-group-select")).toContainText("Empty");
    await expect(sections(page)).toHaveCount(0);
    await expect(page.locator(".launcher-empty")).toHaveCount(0);
    await page.keyboard.press("Alt+2");
    await expect(sectionTitles(page)).toHaveText(["Tools", "Docs"]);
  });

  test("leaving during a slow first load leaves no listener behind", async ({ app, page, fake }) => {
    // Counts the document's key-down listeners as they are added and removed.
    await page.addInitScript(() => {
      let count = 0;
      Object.defineProperty(window, "__keydownListeners", { get: () => count });
      const add = document.addEventListener.bind(document);
      const remove = document.removeEventListener.bind(document);
      document.addEventListener = ((type: string, ...rest: [EventListener, AddEventListenerOptions?]) => {
        if (type === "keydown") count++;
        add(type, ...rest);
      }) as typeof document.addEventListener;
      document.removeEventListener = ((type: string, ...rest: [EventListener, EventListenerOptions?]) => {
        if (type === "keydown") count--;
        remove(type, ...rest);
      }) as typeof document.removeEventListener;
    });
    const keydownListeners = () =>
      page.evaluate(
        () =>
          new Promise<number>((resolve) =>
            requestAnimationFrame(() =>
              resolve((window as unknown as { __keydownListeners: number }).__keydownListeners),
            ),
          ),
      );
    // The first load is held back until the panel has been left.
    let release: () => void = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(`${fake.url}${GROUPS}`, async (route) => {
      if (route.request().method() === "GET") await held;
      await route.continue();
    });
    const loadAnswered = page.waitForResponse(
      (response) => response.url().endsWith(GROUPS) && response.request().method() === "GET",
    );
    await openPanel(app, page, fake, TOOLS);
    await page.locator(".app-nav-entry", { hasText: "Search" }).first().click();
    await expect.poll(() => app.path()).toBe("/search");
    await expect(page.locator(".search-input input")).toBeVisible();
    const onSearch = await keydownListeners();
    expect(fake.log.of("GET", GROUPS)).toHaveLength(0);
    release();
    await loadAnswered;
    expect(await keydownListeners()).toBe(onSearch);
    await page.keyboard.press("Enter");
    await page.keyboard.press("Control+c");
    expect(
      fake.log.all().filter((entry) => /launcher|openfile|clipboard|locate/.test(entry.path)),
    ).toHaveLength(fake.log.all().filter((entry) => entry.path === GROUPS).length);
    expect(fake.log.of("GET", GROUPS)).toHaveLength(1);
  });
});

test.describe("preview", () => {
  const TOKEN = "tok&en+1";
  test.use({ fakeOptions: { tokens: [TOKEN] } });

  test("Space previews the selected file, its download sends the encoded token and no x-proxy, Escape closes only the preview", async ({
    app,
    page,
    fake,
  }) => {
    await page.addInitScript(() => {
      const opened: string[] = [];
      Object.defineProperty(window, "__opened", { value: opened });
      window.open = (url?: string | URL) => {
        opened.push(String(url));
        return null;
      };
    });
    setLauncherGroups(fake.state, TOKEN, TOOLS);
    await recordToasts(page);
    await app.open("/launcher-panel", { storage: { locale: "en", access_token: TOKEN } });
    await ready(page);
    await tile(page, "app.exe").click();
    await page.keyboard.press(" ");
    const preview = page.locator(".file-preview-dialog");
    await expect(preview).toBeVisible();
    await expect(preview.locator(".el-dialog__title")).toHaveText("Preview: app.exe");
    await preview.locator(".toolbar-download").click();
    const opened = await page.evaluate(() => (window as unknown as { __opened: string[] }).__opened);
    expect(opened).toHaveLength(1);
    const path = encodeURIComponent("C:\\Tools\\app.exe");
    expect(opened[0]).toMatch(
      new RegExp(`^${fake.url}/api/download/${path}\\?Authorization=${encodeURIComponent(TOKEN)}&t=\\d+$`),
    );

    await page.keyboard.press("Escape");
    await expect(preview).toBeHidden();
    await expect(page.locator(".launcher-tile.is-selected .tile-name")).toHaveText("app.exe");
    await expect(sectionTitles(page)).toHaveText(["Tools", "Docs"]);
  });
});

async function addItem(page: Page, path: string): Promise<void> {
  await page.locator(".add-item-button").click();
  const dialog = page.locator(".launcher-item-dialog");
  await dialog.locator(".item-path-input input").fill(path);
  await dialog.locator(".dialog-confirm").click();
  await expect(dialog).toBeHidden();
}

const storedPaths = (fake: FakeServer) => stored(fake).flatMap((group) => group.items);

test.describe("saves that keep every edit", () => {
  test("after a failed load nothing can be saved; a reload shows the server's groups and the item then adds", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS, { status: 500, times: 1 });
    await expect(page.locator(".launcher-load-failed")).toContainText("Failed to load data from server");
    for (const button of [".add-item-button", ".edit-mode-button"]) {
      await expect(page.locator(button)).toBeDisabled();
      await page.locator(button).dispatchEvent("click");
    }
    await expect(page.locator(".launcher-item-dialog")).toHaveCount(0);
    expect(posted(fake)).toEqual([]);

    await page.locator(".reload-button").click();
    await expect(sectionTitles(page)).toHaveText(["Tools", "Docs"]);
    await expect(page.locator(".launcher-load-failed")).toHaveCount(0);
    await addItem(page, "C:\\Tools\\x.exe");
    await expect
      .poll(() => stored(fake))
      .toEqual([{ ...TOOLS[0], items: [...TOOLS[0].items, "C:\\Tools\\x.exe"] }, TOOLS[1], TOOLS[2]]);
  });

  test("three adds behind a save that never answers: the failure is said at the bound, and the next save carries all three", async ({
    app,
    page,
    fake,
  }) => {
    await page.clock.install();
    fake.script("POST", GROUPS, { mode: "hang", times: 1 });
    await openPanel(app, page, fake, [{ name: "G", items: [] }]);
    await ready(page);
    for (const path of ["C:\\one.exe", "C:\\two.exe", "C:\\three.exe"]) await addItem(page, path);
    await expect(tiles(page)).toHaveCount(3);
    expect(posted(fake)).toHaveLength(1);
    await page.clock.fastForward(30_000);
    await expect.poll(() => toastTexts(page, "error")).toEqual(["Failed to sync to server"]);
    await expect.poll(() => storedPaths(fake)).toEqual(["C:\\one.exe", "C:\\two.exe", "C:\\three.exe"]);
    expect(posted(fake)).toHaveLength(2);
  });

  test("leaving and coming back during a slow save loses nothing that was added", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, [{ name: "G", items: ["C:\\kept.exe"] }]);
    await ready(page);
    fake.script("POST", GROUPS, { delayMs: 1500 });
    await addItem(page, "C:\\one.exe");
    await addItem(page, "C:\\two.exe");
    await page.locator(".app-nav-entry", { hasText: "Search" }).first().click();
    await expect.poll(() => app.path()).toBe("/search");
    await page.locator(".app-nav-entry", { hasText: "Launcher Panel" }).click();
    await ready(page);
    await expect(tileNames(sections(page).nth(0))).toHaveText(["kept.exe", "one.exe", "two.exe"]);
    await addItem(page, "C:\\three.exe");
    await expect
      .poll(() => storedPaths(fake))
      .toEqual(["C:\\kept.exe", "C:\\one.exe", "C:\\two.exe", "C:\\three.exe"]);
  });

  test("an item added during a drag's save survives the reload and the removal after it", async ({
    app,
    page,
    fake,
  }) => {
    await openPanel(app, page, fake, TOOLS);
    await ready(page);
    fake.script("POST", GROUPS, { delayMs: 1500 });
    await page.locator(".edit-mode-button").click();
    await dragTile(page, tile(page, "app.exe"), tile(page, "notepad.exe"));
    await addItem(page, "C:\\added.exe");
    await expect.poll(() => toastTexts(page, "success")).toContain("Position updated");
    await expect(tile(page, "added.exe")).toHaveCount(1);

    await tile(page, "plan.docx").locator(".tile-remove").click();
    await messageBox(page).locator(".el-message-box__btns .el-button--primary").click();
    await expect.poll(() => toastTexts(page, "success")).toContain("Item removed from launcher");
    await expect.poll(() => stored(fake)[1].items).toEqual(["C:\\Docs\\"]);
    expect(stored(fake)[0].items).toEqual([
      "D:/bin/run.bat",
      "notepad.exe",
      "C:\\Tools\\app.exe",
      "C:\\noicon\\x.exe",
      "C:\\added.exe",
    ]);
    await expect(tile(page, "added.exe")).toHaveCount(1);
  });
});
