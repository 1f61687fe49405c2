// What the user keeps in local storage, in the shapes that hand edits, older versions, imported
// files and a full storage make: the views keep working, what they say was saved survives a
// reload, and what did not fit is said to have failed and leaves the stored value as it was.
import type { Page } from "@playwright/test";
import type { SearchRequest } from "../../src/search/searchRequest";
import type { FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const byTest = (page: Page, name: string) => page.locator(`[data-test=${name}]`);
const toastTexts = async (page: Page) => (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`);
const NOT_SAVED = "error: Not saved: local storage is full";

const searchRequests = (fake: FakeServer) =>
  fake.log.of("POST", "/api/search").map((entry) => JSON.parse(entry.rawBody) as SearchRequest);

async function open(app: AppDriver, page: Page, path: string, storage: Record<string, string> = {}) {
  await recordToasts(page);
  await app.open(path, { signedIn: true, storage: { locale: "en", remote_servers: "{}", ...storage } });
}

/** Fills local storage until not even a short text fits, as a full disk or a huge import leaves it. */
async function fillStorage(page: Page): Promise<void> {
  await page.evaluate(() => {
    let size = 1 << 22;
    for (let i = 0; size >= 16; i++) {
      try {
        localStorage.setItem(`filler${i}`, "x".repeat(size));
      } catch {
        size >>= 1;
      }
    }
  });
}

const fileOf = (value: unknown) => ({
  name: "import.json",
  mimeType: "application/json",
  buffer: Buffer.from(JSON.stringify(value)),
});

const storedPreset = (name: string, params: Record<string, unknown>) => ({
  id: `id-${name}`,
  name,
  pageType: "search",
  createdAt: 1_700_000_000_000,
  updatedAt: 1_700_000_000_000,
  params,
});

test.describe("presets", () => {
  const listedNames = async (page: Page) => {
    await byTest(page, "preset-button").click();
    const names = byTest(page, "preset-entry").locator(".preset-name");
    await expect(names.first()).toBeVisible();
    return names;
  };

  test("an overwrite from a file without createdAt survives a reload; what does not fit says so", async ({
    app,
    page,
  }) => {
    await open(app, page, "/search", {
      search_presets: JSON.stringify([storedPreset("Daily", { search_content: "old" })]),
    });
    await byTest(page, "preset-button").click();
    await byTest(page, "preset-manage").click();
    const file = { presets: [{ name: "Daily", pageType: "search", params: { search_content: "new" } }] };
    await byTest(page, "preset-import-file").setInputFiles(fileOf(file));
    await byTest(page, "conflict-overwrite").click();
    await expect.poll(() => toastTexts(page)).toContain("success: Imported 1 presets, skipped 0");

    await page.reload();
    await expect(await listedNames(page)).toHaveText(["Daily"]);
    const stored = JSON.parse((await app.storage()).search_presets);
    expect(stored).toMatchObject([{ id: "id-Daily", name: "Daily", params: { search_content: "new" } }]);
    expect(stored[0].createdAt).toBeGreaterThan(1_700_000_000_000);

    await fillStorage(page);
    await byTest(page, "preset-manage").click();
    const weekly = { presets: [{ name: "Weekly", pageType: "search", params: { search_content: "w" } }] };
    await byTest(page, "preset-import-file").setInputFiles(fileOf(weekly));
    await expect.poll(() => toastTexts(page)).toContain(NOT_SAVED);
    await expect(page.locator(".el-dialog .el-table__body tr td:first-child")).toHaveText(["Daily"]);
    await page.locator(".el-dialog").getByRole("button", { name: "Close", exact: true }).click();

    await byTest(page, "preset-button").click();
    await byTest(page, "preset-save").click();
    await page.locator("input[data-test=preset-name]").fill("Monthly");
    await page.locator("input[data-test=preset-name]").press("Enter");
    await expect
      .poll(async () => (await toastTexts(page)).filter((text) => text === NOT_SAVED))
      .toHaveLength(2);
    expect(await toastTexts(page)).not.toContain("success: Preset saved");

    await page.reload();
    await expect(await listedNames(page)).toHaveText(["Daily"]);
    expect(JSON.parse((await app.storage()).search_presets)).toEqual(stored);
  });

  test("a preset whose customExts is a number still searches, and so does the next search", async ({
    app,
    page,
    fake,
  }) => {
    const params = { search_content: "report", kind: 2, extCategory: "custom", customExts: 5 };
    await open(app, page, "/search", { search_presets: JSON.stringify([storedPreset("Files", params)]) });
    await byTest(page, "preset-button").click();
    await byTest(page, "preset-entry").click();
    await expect
      .poll(() => searchRequests(fake).at(-1))
      .toMatchObject({ search_content: "report", kind: 2, ext: [] });
    await page.locator(".search-input input").fill("notes");
    await expect.poll(() => searchRequests(fake).at(-1)?.search_content).toBe("notes");
    expect(app.consoleWith("is not a function")).toEqual([]);
  });
});

test("a content-search condition with ext as text and a far date opens the dialog, whose search goes out", async ({
  app,
  page,
  fake,
}) => {
  const condition = { search_content: "report", kind: 2, ext: "pdf", modified_left: 1e20, start: 0, end: 1 };
  await open(app, page, "/content-search", {
    contentSortByPref: "file",
    contentFileSearchCondition: JSON.stringify(condition),
  });
  const view = page.getByTestId("content-search-view");
  await view.locator("#content-search-input").fill("report");
  await expect.poll(() => fake.log.of("POST", "/api/content_search").length).toBeGreaterThan(0);
  await view.locator(".advanced-collapse .el-collapse-item__header").first().click();
  await page.getByTestId("configure-condition").click();
  await expect(page.getByTestId("condition-dialog")).toBeVisible();
  await expect
    .poll(() => searchRequests(fake).at(-1))
    .toMatchObject({ search_content: "report", kind: 2, ext: [] });
  expect(searchRequests(fake).at(-1)).not.toHaveProperty("modified_left");
  expect([...app.consoleWith("is not a function"), ...app.consoleWith("Invalid time value")]).toEqual([]);
});

test("a shortcut file entry without modifiers imports; a file that does not fit says so and changes nothing", async ({
  app,
  page,
}) => {
  await open(app, page, "/settings");
  const card = page.locator('[data-card="keyboard-shortcuts"]');
  await card.getByRole("button", { name: "Expand All" }).click();
  const picker = card.locator("[data-test=shortcuts-import-file]");
  const keysOf = (id: string) => card.locator(`[data-shortcut="${id}"] kbd`);

  await picker.setInputFiles(fileOf({ version: 1, shortcuts: { "search.focusSearch": { key: "k" } } }));
  await expect.poll(() => toastTexts(page)).toContain("success: Shortcuts imported successfully");
  await expect(keysOf("search.focusSearch")).toHaveText(["K"]);

  await fillStorage(page);
  await picker.setInputFiles(
    fileOf({
      version: 1,
      shortcuts: { "search.focusSearch": { key: "k" }, "search.copy": { key: "z", modifiers: [] } },
    }),
  );
  await expect.poll(() => toastTexts(page)).toContain(NOT_SAVED);
  await expect(keysOf("search.copy")).toHaveText(["Ctrl", "C"]);

  await page.reload();
  await card.getByRole("button", { name: "Expand All" }).click();
  await expect(keysOf("search.focusSearch")).toHaveText(["K"]);
  await expect(keysOf("search.copy")).toHaveText(["Ctrl", "C"]);
  expect(JSON.parse((await app.storage()).keyboard_shortcuts)).toEqual({
    version: 1,
    shortcuts: { "search.focusSearch": { key: "k", modifiers: [] } },
  });
});
