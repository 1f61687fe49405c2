// The content search against the fake server's documents: what is typed and chosen reaches
// /api/content_search, and the rows, scores, snippets, totals and windows the server answers are
// what the table shows.
import { execFileSync } from "node:child_process";
import type { Locator, Page } from "@playwright/test";
import type { ContentSearchRequest } from "../../src/content-search/contentSearchRequest";
import { WILDCARD_OPTION_NAMES } from "../../src/search/searchForm";
import { answerContentSearch, setSyntheticContentSearch } from "../fake-server/endpoints/content-search";
import { Corpus } from "../fake-server/corpus";
import type { FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { expect, test } from "./support/fixtures";
import { afterPageRequests } from "./support/pageBarrier";

const view = (page: Page) => page.getByTestId("content-search-view");
const queryInput = (page: Page) => view(page).locator("#content-search-input");
const table = (page: Page) => view(page).getByTestId("result-table").first();
const bodyRows = (page: Page) => table(page).locator(".el-table__body tr.el-table__row");
const headers = (page: Page) => table(page).locator(".el-table__header th");
const total = (page: Page) => view(page).getByTestId("total").first();
const conditionDialog = (page: Page) => page.getByTestId("condition-dialog");
const previewDialog = (page: Page) => page.locator(".file-preview-dialog");

const contentRequests = (fake: FakeServer) =>
  fake.log
    .of("POST", "/api/content_search")
    .map((entry) => JSON.parse(entry.rawBody) as ContentSearchRequest);
const lastRequest = async (fake: FakeServer) => {
  await expect.poll(() => contentRequests(fake).length).toBeGreaterThan(0);
  return contentRequests(fake).at(-1)!;
};

// A corpus of its own, small enough to be made at once: its 3,000 documents are all this view needs.
const corpus = new Corpus(30_000);
test.beforeEach(({ fake }) => {
  fake.state.corpus = corpus;
});

async function openContentSearch(app: AppDriver, storage: Record<string, string> = {}) {
  await app.open("/content-search", {
    signedIn: true,
    storage: { locale: "en", contentLoadIcons: "false", ...storage },
  });
}

/** The cells of one column, by its header text. */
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

/** What the server answers for the view's last request, for another window. */
function serverWindow(fake: FakeServer, request: ContentSearchRequest, start: number, end: number) {
  return answerContentSearch(fake.state, { ...request, start, end });
}

test.describe("typing", () => {
  test("searches and shows the server's rows, scores and highlighted snippets", async ({
    app,
    page,
    fake,
  }) => {
    await openContentSearch(app, { contentSnippetPref: "true" });
    await queryInput(page).fill("report budget");
    const request = await lastRequest(fake);
    expect(request).toMatchObject({ search_content: "report<and>budget", mode: "regular", start: 0, end: 9 });
    const expected = serverWindow(fake, request, 0, 9);
    expect(expected.total).toBeGreaterThan(10);
    await expect(total(page)).toHaveText(`Total: ${expected.total}`);
    await expect
      .poll(() => columnTexts(page, "Full Path"))
      .toEqual(expected.data.map((row) => row.full_path));
    expect(await columnTexts(page, "Score")).toEqual(
      expected.data.map((row) => (row.score ? row.score.toFixed(2) : "")),
    );
    const firstSnippet = bodyRows(page).first().locator("td").last();
    await expect(firstSnippet.locator("em").first()).toBeVisible();
    expect(await firstSnippet.locator("em").allTextContents()).toEqual(
      expect.arrayContaining([expect.stringMatching(/^(report|budget)$/)]),
    );
  });

  test("a slow reply overtaken by a newer query never shows", async ({ app, page, fake }) => {
    await openContentSearch(app);
    fake.script("POST", "/api/content_search", { delayMs: 1500, times: 1 });
    const slowRequest = page.waitForRequest(
      (request) => request.method() === "POST" && request.url().endsWith("/api/content_search"),
    );
    await queryInput(page).fill("report");
    await expect.poll(() => contentRequests(fake).length).toBe(1);
    await queryInput(page).fill("projekt");
    await expect.poll(() => contentRequests(fake).length).toBe(2);
    const newerRequest = await lastRequest(fake);
    expect(newerRequest.search_content).toBe("projekt");
    const newer = serverWindow(fake, newerRequest, 0, 9);
    const reportOnly = serverWindow(fake, { ...newerRequest, search_content: "report" }, 0, 9);
    expect(reportOnly.data).not.toEqual(newer.data);
    const newerPaths = newer.data.map((row) => row.full_path);
    await expect.poll(() => columnTexts(page, "Full Path")).toEqual(newerPaths);
    // The slow reply has reached the page, and its script has had it: it drew what it would.
    await (await (await slowRequest).response())?.finished();
    await afterPageRequests(page, fake);
    await expect(total(page)).toHaveText(`Total: ${newer.total}`);
    expect(await columnTexts(page, "Full Path")).toEqual(newerPaths);
  });

  test("a hostile snippet shows only its text and highlight", async ({ app, page, fake }) => {
    const hostile =
      '<img src=x onerror="window.__pwned=1"><style>body{display:none}</style>' +
      '<a href="javascript:window.__pwned=2">link</a> <mark>hit</mark><form action="http://evil/"><input name="p">send</form>';
    fake.script("POST", "/api/content_search", {
      body: {
        total: 1,
        data: [
          {
            name: "a.txt",
            full_path: "/a.txt",
            server_name: "local",
            size: 1,
            modified: 1,
            folder: false,
            score: 1,
            snippet: hostile,
          },
        ],
      },
    });
    await openContentSearch(app, { contentSnippetPref: "true" });
    await queryInput(page).fill("hit");
    const cell = bodyRows(page).first().locator("td").last();
    await expect(cell).toContainText("link hit");
    expect(await cell.locator(".cell").innerHTML()).toBe("link <mark>hit</mark>send");
    expect(await page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
    await expect(page.locator("body")).toBeVisible();
  });
});

test.describe("sorting by file", () => {
  test("a header sort on a file column creates the default condition", async ({ app, page, fake }) => {
    await openContentSearch(app);
    await queryInput(page).fill("report");
    await expect(bodyRows(page)).toHaveCount(10);
    await headers(page).filter({ hasText: "Size" }).click();
    await expect.poll(async () => (await lastRequest(fake)).sort_by).toBe("file");
    const request = await lastRequest(fake);
    expect(request.file_search_condition).toEqual({
      search_content: "*",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "name",
      sort_by: "size",
      sort_asc: true,
      content_plugin: [""],
      kind: 0,
      start: 0,
      end: 1,
    });
    expect(JSON.parse((await app.storage()).contentFileSearchCondition)).toEqual(
      request.file_search_condition,
    );
    const expected = serverWindow(fake, request, 0, 9);
    await expect
      .poll(() => columnTexts(page, "Full Path"))
      .toEqual(expected.data.map((row) => row.full_path));
  });

  /** The view sorted by file with "report" typed and the condition dialog open on `pattern`. */
  async function openConditionDialog(
    app: AppDriver,
    page: Page,
    pattern: string,
    storage: Record<string, string> = {},
  ) {
    await openContentSearch(app, { contentSortByPref: "file", ...storage });
    await queryInput(page).fill("report");
    await expect(bodyRows(page)).toHaveCount(10);
    await view(page).locator(".advanced-collapse .el-collapse-item__header").first().click();
    await page.getByTestId("configure-condition").click();
    const dialog = conditionDialog(page);
    await expect(dialog).toBeVisible();
    await dialog.locator(".search-input input").fill(pattern);
    await expect(dialog.locator(".el-table__body tr.el-table__row").first()).toBeVisible();
    return dialog;
  }

  test("the condition dialog filters the hits, and Enter in its box opens nothing", async ({
    app,
    page,
    fake,
  }) => {
    const dialog = await openConditionDialog(app, page, "*.md");
    await dialog.locator(".search-input input").press("Enter");
    await dialog.getByTestId("condition-save").click();
    await expect(dialog).toBeHidden();
    await expect
      .poll(async () => (await lastRequest(fake)).file_search_condition?.search_content)
      .toBe("*.md");
    const expected = serverWindow(fake, await lastRequest(fake), 0, 9);
    expect(expected.total).toBeGreaterThan(0);
    expect(expected.data.every((row) => row.name.endsWith(".md"))).toBe(true);
    await expect(total(page)).toHaveText(`Total: ${expected.total}`);
    await expect
      .poll(() => columnTexts(page, "Full Path"))
      .toEqual(expected.data.map((row) => row.full_path));
    expect(fake.log.of("POST", "/api/openfile")).toHaveLength(0);
  });

  test("Escape closes the embedded preview, then the dialog, and keeps the form", async ({
    app,
    page,
    fake,
  }) => {
    const dialog = await openConditionDialog(app, page, "*.txt");
    await dialog.locator(".el-table__body tr.el-table__row").first().click();
    await page.keyboard.press(" ");
    await expect(previewDialog(page)).toBeVisible();
    await expect(previewDialog(page).locator(".preview-content > .el-loading-mask")).toHaveCount(0);
    await page.keyboard.press("Escape");
    await expect(previewDialog(page)).toBeHidden();
    await expect(dialog).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();
    await expect(queryInput(page)).toHaveValue("report");
    expect((await app.storage()).contentFileSearchCondition).toBeUndefined();
    expect(fake.log.of("POST", "/api/openfile")).toHaveLength(0);
  });

  // Each drop-down here holds the focus in its own panel, apart from the dialog, where the panel's
  // Escape reaches the page.
  const dropDowns = [
    {
      name: "the wildcard options, from their All box",
      panel: ".el-select-dropdown",
      open: async (page: Page, dialog: Locator) => {
        await dialog.locator(".advanced-collapse .el-collapse-item__header").click();
        await dialog.getByTestId("wildcard-options").click();
        await page.getByTestId("wildcard-all").click();
      },
      condition: { wildcard_param: Object.fromEntries(WILDCARD_OPTION_NAMES.map((name) => [name, true])) },
    },
    {
      name: "a date picker, from a day of its panel",
      panel: ".el-picker-panel",
      open: async (page: Page, dialog: Locator) => {
        await dialog.locator(".advanced-collapse .el-collapse-item__header").click();
        await dialog.getByPlaceholder("Modified From").click();
        await page.locator(".el-picker-panel td.available").first().click();
      },
      condition: {},
    },
    {
      name: "the history list, from its button",
      panel: ".el-popover",
      open: async (_page: Page, dialog: Locator) => {
        await dialog.locator("[data-test=history-button]").click();
      },
      condition: {},
    },
    {
      name: "the presets, from their button",
      panel: ".el-popover",
      open: async (_page: Page, dialog: Locator) => {
        await dialog.locator("[data-test=preset-button]").click();
      },
      condition: {},
    },
    {
      name: "a preset's menu, from its first entry",
      panel: ".el-dropdown__popper",
      open: async (page: Page, dialog: Locator) => {
        await dialog.locator("[data-test=preset-button]").click();
        // Opened from the keyboard, the menu puts the focus on its first entry.
        await page.locator("[data-test=preset-more]").focus();
        await page.keyboard.press("Enter");
        await expect(page.locator(".el-dropdown-menu__item").first()).toBeFocused();
      },
      condition: {},
    },
  ];
  // One entry in each of the embedded file search's lists.
  const listEntries = {
    search_history_file: JSON.stringify([
      { id: "h1", search_content: "notes", params: {}, result_count: 3, timestamp: Date.now() },
    ]),
    search_presets: JSON.stringify([
      { id: "p1", name: "notes", pageType: "search", params: {}, createdAt: 1, updatedAt: 1 },
    ]),
  };
  for (const dropDown of dropDowns) {
    test(`Escape in ${dropDown.name} closes only the drop-down; the edits stay and are saved`, async ({
      app,
      page,
      fake,
    }) => {
      const dialog = await openConditionDialog(app, page, "*.txt", listEntries);
      await dropDown.open(page, dialog);
      const panel = page.locator(`${dropDown.panel}:visible`);
      await expect(panel).toHaveCount(1);
      await page.keyboard.press("Escape");
      await expect(panel).toHaveCount(0);
      await expect(dialog).toBeVisible();
      await dialog.getByTestId("condition-save").click();
      await expect(dialog).toBeHidden();
      await expect
        .poll(async () => (await lastRequest(fake)).file_search_condition)
        .toMatchObject({ search_content: "*.txt", ...dropDown.condition });
    });
  }
});

test.describe("paging over 1,000,000 hits", () => {
  const hitPath = (i: number) => `/synthetic/hit ${String(i).padStart(10, "0")}.txt`;

  test("pager, wheel and position bar move the window; the page follows it", async ({ app, page, fake }) => {
    setSyntheticContentSearch(fake.state, { total: 1_000_000 });
    await openContentSearch(app, { contentSortByPref: "none" });
    await queryInput(page).fill("hit");
    await expect(total(page)).toHaveText("Total: 1000000");
    await view(page).locator(".el-pagination .btn-next").click();
    await expect.poll(async () => (await columnTexts(page, "Full Path"))[0]).toBe(hitPath(10));
    const box = (await bodyRows(page).nth(4).boundingBox())!;
    await page.mouse.move(box.x + 50, box.y + box.height / 2);
    // Notches within the quiet period make one step of 3, from where the window was.
    await table(page).evaluate((element) => {
      for (let i = 0; i < 3; i++)
        element.dispatchEvent(new WheelEvent("wheel", { deltaY: 120, cancelable: true, bubbles: true }));
    });
    await expect.poll(async () => (await columnTexts(page, "Full Path"))[0]).toBe(hitPath(13));
    await expect(view(page).locator(".el-pager li.is-active")).toHaveText("2");
    await page.mouse.wheel(0, 120);
    await expect.poll(async () => (await columnTexts(page, "Full Path"))[0]).toBe(hitPath(16));
    await page.mouse.wheel(0, -120);
    await expect.poll(async () => (await columnTexts(page, "Full Path"))[0]).toBe(hitPath(13));
    expect(contentRequests(fake).filter((r) => r.start === 13)).toHaveLength(2);
    // The bar dragged to its end shows the last window, and the page number follows it.
    const bar = view(page).getByTestId("position-bar").locator(".el-scrollbar__wrap");
    await bar.evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
    await expect.poll(async () => (await columnTexts(page, "Full Path"))[9]).toBe(hitPath(999_999));
    await expect(view(page).locator(".el-pager li.is-active")).toHaveText("100000");
    expect(
      await view(page)
        .getByTestId("position-bar")
        .evaluate((e) => e.getBoundingClientRect().width),
    ).toBe(8);
  });
});

test.describe("keys", () => {
  test("the keyboard table acts on the selected hit, as the request log shows", async ({
    app,
    page,
    fake,
  }) => {
    setSyntheticContentSearch(fake.state, { total: 35 });
    await openContentSearch(app, { contentSortByPref: "none" });
    await queryInput(page).fill("hit");
    await expect(bodyRows(page)).toHaveCount(10);
    await bodyRows(page).nth(2).click();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await expect.poll(() => fake.log.of("POST", "/api/openfile").length).toBe(1);
    expect(JSON.parse(fake.log.of("POST", "/api/openfile")[0].rawBody)).toMatchObject({
      path: hitPath(3),
      admin: false,
    });
    await page.keyboard.press("Control+Enter");
    await expect.poll(() => fake.log.of("GET", "/api/locate/").length).toBe(1);
    expect(new URLSearchParams(fake.log.of("GET", "/api/locate/")[0].search).get("path")).toBe(hitPath(3));
    await page.keyboard.press("Control+c");
    await expect.poll(() => fake.log.of("POST", "/api/clipboard").length).toBe(1);
    expect(JSON.parse(fake.log.of("POST", "/api/clipboard")[0].rawBody)).toEqual({
      files: [hitPath(3)],
      operation: 1,
    });
    await page.keyboard.press("Control+ArrowRight");
    await expect.poll(async () => (await lastRequest(fake)).start).toBe(10);
    await page.keyboard.press("Alt+PageDown");
    await expect.poll(async () => (await lastRequest(fake)).start).toBe(20);
    await page.keyboard.press("Alt+PageUp");
    await expect.poll(async () => (await lastRequest(fake)).start).toBe(10);
    // The row menu from the keyboard: Show in Folder is the third entry of a file.
    await bodyRows(page).nth(0).click();
    await page.keyboard.press("ArrowRight");
    await expect(page.locator(".result-context-menu [role=menuitem]")).toHaveText([
      "Open",
      "Open as Admin",
      "Show in Folder",
      "Preview",
      "Download",
      "Copy Meta Data",
      "Copy",
      "Cut",
    ]);
    await page.keyboard.press("Escape");
    await expect(page.locator(".result-context-menu")).toBeHidden();
    await page.keyboard.press("Escape");
    await expect(queryInput(page)).toHaveValue("");
  });

  const hitPath = (i: number) => `/synthetic/hit ${String(i).padStart(10, "0")}.txt`;
});

test.describe("row menu and page size", () => {
  const menuEntry = (page: Page, name: string) =>
    page.locator(".result-context-menu [role=menuitem]").filter({ hasText: new RegExp(`^\\s*${name}\\s*$`) });

  test("Preview shows the hit and Copy Meta Data copies its score and snippet as text", async ({
    app,
    page,
    fake,
  }) => {
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    setSyntheticContentSearch(fake.state, { total: 35 });
    await openContentSearch(app, { contentSortByPref: "none", contentSnippetPref: "true" });
    await queryInput(page).fill("hit");
    await expect(bodyRows(page)).toHaveCount(10);

    await bodyRows(page).nth(1).click({ button: "right" });
    await menuEntry(page, "Preview").click();
    await expect(previewDialog(page)).toBeVisible();
    await expect(previewDialog(page)).toContainText("hit 0000000001.txt");
    await page.keyboard.press("Escape");
    await expect(previewDialog(page)).toBeHidden();

    await bodyRows(page).nth(1).click({ button: "right" });
    await menuEntry(page, "Copy Meta Data").click();
    await expect(page.locator(".el-message--success")).toContainText("Meta Data copied to clipboard");
    const copied = (await page.evaluate(() => navigator.clipboard.readText())).split("\n");
    expect(copied).toEqual(
      expect.arrayContaining([
        "Full Path: /synthetic/hit 0000000001.txt",
        "Score: 0.10",
        "Snippet: line 1 hit",
      ]),
    );
  });

  test("a page size chosen in the footer is the window asked for, and is kept", async ({
    app,
    page,
    fake,
  }) => {
    setSyntheticContentSearch(fake.state, { total: 500 });
    await openContentSearch(app, { contentSortByPref: "none" });
    await queryInput(page).fill("hit");
    await expect(bodyRows(page)).toHaveCount(10);
    await view(page).getByTestId("page-size").click();
    await page.locator(".el-select-dropdown__item:visible", { hasText: /^50$/ }).click();
    await expect(bodyRows(page)).toHaveCount(50);
    expect(await lastRequest(fake)).toMatchObject({ start: 0, end: 49 });
    expect((await app.storage()).contentPageSizePref).toBe("50");
  });
});

test.describe("export", () => {
  const READ_TSV = `
import csv, json, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    print(json.dumps(list(csv.reader(f, delimiter="\\t", quoting=csv.QUOTE_NONE))))
`;

  test("writes every hit in table order, from the request of the moment it began", async ({
    app,
    page,
    fake,
  }) => {
    await openContentSearch(app, { contentSortByPref: "none", contentModePref: "regex" });
    await queryInput(page).fill(".");
    const request = await lastRequest(fake);
    const all = serverWindow(fake, request, 0, 99_999);
    expect(all.total).toBeGreaterThan(1000);
    const download = page.waitForEvent("download");
    await view(page).getByRole("button", { name: "Export" }).click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^content_search_results_\d{13}\.tsv$/);
    const lines = JSON.parse(
      execFileSync("python3", ["-c", READ_TSV, (await file.path())!], { encoding: "utf8" }),
    ) as string[][];
    expect(lines[0]).toEqual(["Name", "Server", "Extension", "Full Path", "Size", "Modified"]);
    expect(lines.slice(1).map((line) => line[3])).toEqual(all.data.map((row) => row.full_path));
    const pages = contentRequests(fake).filter((r) => r.end - r.start === 999);
    expect(pages.map((r) => r.start)).toEqual([0, 1000, 2000].filter((start) => start < all.total));
    expect(pages.every((r) => r.search_content === "." && r.sort_by === "none")).toBe(true);
  });
});
