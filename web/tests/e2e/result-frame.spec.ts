// What the three result views share: stored switches and number boxes, presets and history entries
// that hold damaged values, the window start after a new search, the keys past the window's edge in
// a very large result, the export's failure text and the names of the controls.
import type { Page } from "@playwright/test";
import { Corpus } from "../fake-server/corpus";
import { setSyntheticSearch, syntheticRow } from "../fake-server/endpoints/search";
import type { FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { expect, test } from "./support/fixtures";

// A corpus of its own, small enough to be made at once: each view needs only a few hits of it.
const corpus = new Corpus(30_000);
test.beforeEach(({ fake }) => {
  fake.state.corpus = corpus;
});

interface ViewCase {
  name: string;
  path: string;
  endpoint: string;
  input: string;
  historyKey: string;
  pageType: string;
  /** Switches by test id; the advanced panel is opened for those inside it. */
  switches: string[];
  advanced: boolean;
  /** A preset of this view with a date text that names no date. */
  damagedPreset: Record<string, unknown>;
}

const VIEWS: ViewCase[] = [
  {
    name: "file search",
    path: "/search",
    endpoint: "/api/search",
    input: "#search-content-input",
    historyKey: "search_history_file",
    pageType: "search",
    switches: ["advanced-expression", "load-icons", "case-sensitive", "sort-asc", "page-selection"],
    advanced: true,
    damagedPreset: { search_content: "report", mode: "wildcard", modified_left: "yesterday" },
  },
  {
    name: "content search",
    path: "/content-search",
    endpoint: "/api/content_search",
    input: "#content-search-input",
    historyKey: "search_history_content",
    pageType: "contentSearch",
    switches: ["advanced-expression", "load-icons", "linear", "sort-asc", "snippet", "page-selection"],
    advanced: true,
    damagedPreset: {
      search_content: "report",
      sort_by: "file",
      file_search_condition: { search_content: "*", mode: "wildcard", modified_left: "yesterday" },
    },
  },
  {
    name: "quick launcher",
    path: "/quick-launcher",
    endpoint: "/api/quick_launcher",
    input: "#quick-launcher-input",
    historyKey: "search_history_launcher",
    pageType: "quickLauncher",
    switches: ["load-icons", "page-selection"],
    advanced: false,
    damagedPreset: { search_content: "report", content_plugin: "yesterday", kind: "yesterday" },
  },
];

const requests = (fake: FakeServer, endpoint: string) =>
  fake.log.of("POST", endpoint).map((entry) => JSON.parse(entry.rawBody) as Record<string, unknown>);
const bodyRows = (page: Page) => page.locator("[data-testid=result-table] .el-table__body tr.el-table__row");
const switchOf = (page: Page, testId: string) => page.locator(`.el-switch[data-testid=${testId}]`);

async function open(app: AppDriver, view: ViewCase, storage: Record<string, string> = {}) {
  await app.open(view.path, { signedIn: true, storage: { locale: "en", ...storage } });
}

/** Opens the advanced options unless they are open already (the content search keeps them open). */
async function showAdvanced(page: Page, view: ViewCase): Promise<void> {
  if (!view.advanced) return;
  const first = switchOf(page, view.switches[0]);
  if (!(await first.isVisible())) await page.locator(".advanced-collapse .el-collapse-item__header").click();
  await expect(first).toBeVisible();
}

const isOn = async (page: Page, testId: string) =>
  (await switchOf(page, testId).getAttribute("class"))!.includes("is-checked");

for (const view of VIEWS) {
  test.describe(view.name, () => {
    test("every stored switch shows, after a reload, what the user left", async ({ app, page, fake }) => {
      await open(app, view);
      await showAdvanced(page, view);
      const before = new Map<string, boolean>();
      for (const id of view.switches) {
        before.set(id, await isOn(page, id));
        await switchOf(page, id).click();
        await expect.poll(() => isOn(page, id)).toBe(!before.get(id));
      }
      await page.reload();
      await showAdvanced(page, view);
      for (const id of view.switches) expect(await isOn(page, id), id).toBe(!before.get(id));
      if (view.switches.includes("advanced-expression")) {
        // Turned on, the query goes out as typed.
        await page.locator(view.input).fill("a b");
        await expect.poll(() => requests(fake, view.endpoint).at(-1)?.search_content).toBe("a b");
      }
    });

    test("a preset whose date is no date applies, and the search goes out", async ({ app, page, fake }) => {
      const preset = {
        id: "1_damaged",
        name: "Damaged",
        pageType: view.pageType,
        createdAt: 1,
        updatedAt: 1,
        params: view.damagedPreset,
      };
      await open(app, view, { search_presets: JSON.stringify([null, preset, { name: 7 }]) });
      await page.locator("[data-test=preset-button]").click();
      await page.locator("[data-test=preset-entry]").filter({ hasText: "Damaged" }).click();
      await expect.poll(() => requests(fake, view.endpoint).at(-1)?.search_content).toBe("report");
      await expect(bodyRows(page).first()).toBeVisible();
      await expect(page.locator(view.input)).toBeVisible();
      await page.locator(view.input).fill("notes");
      await expect.poll(() => requests(fake, view.endpoint).at(-1)?.search_content).toBe("notes");
    });

    test("a damaged stored history entry leaves the good ones listed", async ({ app, page }) => {
      const entry = (text: string, n: number) => ({
        id: `${n}_x`,
        search_content: text,
        params: {},
        result_count: n,
        timestamp: Date.now() - n * 1000,
      });
      const stored = [entry("first", 1), null, { search_content: 5 }, entry("second", 2), "x"];
      await open(app, view, { [view.historyKey]: JSON.stringify(stored) });
      await page.locator("[data-test=history-button]").click();
      await expect(page.locator("[data-test=history-entry] .cell-text")).toHaveText(["first", "second"]);
    });

    test('an export page that fails logs "Export fetch failed"', async ({ app, page, fake }) => {
      await open(app, view);
      await page.locator(view.input).fill("report");
      await expect(bodyRows(page).first()).toBeVisible();
      fake.script("POST", view.endpoint, { status: 500, body: { message: "" }, times: 1 });
      await page.locator("[data-test=export]").click();
      await expect.poll(() => app.consoleWith("Export fetch failed").length).toBeGreaterThan(0);
      expect(app.consoleWith("Search failed")).toEqual([]);
    });

    test("the controls carry the names they show", async ({ app, page }) => {
      await open(app, view);
      await expect(page.getByRole("button", { name: "Search History" })).toBeVisible();
      await expect(page.getByRole("button", { name: "Search Presets" })).toBeVisible();
      await expect(page.getByRole("button", { name: "Switch Theme" })).toBeVisible();
      await expect(page.getByRole("switch", { name: "Page Selection" })).toBeAttached();
      for (const name of ["Page Size", "Font Size", "Row Height"]) {
        await expect(page.getByRole("combobox", { name })).toBeAttached();
      }
    });
  });
}

// A search that fails after a successful one: the rows stay, marked as the earlier query's.
// Each goes on until the test lifts it: the engine sends a request again by itself once when a
// reused connection is reset.
const FAILURES = [
  { name: "a 500 reply", behaviour: { status: 500, body: { message: "" } } },
  { name: "a reply cut off", behaviour: { mode: "cut" as const, body: { total: 1, data: [] } } },
  { name: "a reset connection", behaviour: { mode: "drop" as const } },
];
/** A query with other hits than "report", in each view's corpus. */
const NEWER_QUERY: Record<string, string> = {
  "file search": "invoice",
  "content search": "budget",
  "quick launcher": "report 2023",
};

for (const view of VIEWS) {
  test.describe(`${view.name} after a failed search`, () => {
    const total = (page: Page) => page.getByTestId("total");
    const notice = (page: Page) => page.getByTestId("stale-notice");
    const newer = NEWER_QUERY[view.name];

    interface Shown {
      total: string;
      firstRow: string;
    }
    /** Searches for `text` and gives back what shows once its first row has replaced `before`'s. */
    async function searchFor(page: Page, text: string, before?: Shown): Promise<Shown> {
      await page.locator(view.input).fill(text);
      if (before) await expect(bodyRows(page).first()).not.toHaveText(before.firstRow);
      else await expect(bodyRows(page).first()).toBeVisible();
      return {
        total: (await total(page).textContent())!.trim(),
        firstRow: (await bodyRows(page).first().textContent())!,
      };
    }

    for (const failure of FAILURES) {
      test(`on ${failure.name} keeps the earlier rows, says whose they are, and Retry answers the box`, async ({
        app,
        page,
        fake,
      }) => {
        await open(app, view);
        const answer = await searchFor(page, newer);
        const earlier = await searchFor(page, "report", answer);

        fake.script("POST", view.endpoint, failure.behaviour);
        await page.locator(view.input).fill(newer);
        await expect(notice(page).locator(".stale-text")).toHaveText(
          "Search failed: the results shown are for report",
        );
        await expect(total(page)).toHaveText(`${earlier.total} (results for report)`);
        await expect(bodyRows(page).first()).toHaveText(earlier.firstRow);
        fake.clearScripts();

        await notice(page).getByRole("button", { name: "Retry" }).click();
        await expect(notice(page)).toHaveCount(0);
        await expect(bodyRows(page).first()).toHaveText(answer.firstRow);
        await expect(total(page)).toHaveText(answer.total);
      });
    }

    test("a cleared box ends the notice with the rows", async ({ app, page, fake }) => {
      await open(app, view);
      await searchFor(page, "report");
      fake.script("POST", view.endpoint, { status: 500, times: 1 });
      await page.locator(view.input).fill(newer);
      await expect(notice(page)).toBeVisible();
      await page.locator(view.input).fill("");
      await expect(notice(page)).toHaveCount(0);
      await expect(total(page)).toHaveText(/: 0\s*$/);
    });
  });
}

test.describe("number boxes", () => {
  const cases = [
    {
      name: "the content search's",
      view: VIEWS[1],
      storage: { contentModePref: "fuzzy", contentSnippetPref: "true" },
      boxes: {
        "score-top-k": ["score_top_k", 100],
        "fuzzy-distance": ["fuzzy_distance", 2],
        "snippet-radius": ["snippet_radius", 100],
      },
    },
    {
      name: "the file search's open bounds",
      view: VIEWS[0],
      storage: { sizeFromPref: "1", sizeToPref: "5" },
      boxes: { "size-from": ["size_left", undefined], "size-to": ["size_right", undefined] },
    },
  ] as const;

  for (const { name, view, storage, boxes } of cases) {
    test(`${name}, emptied, send a whole number or none, and rows show`, async ({ app, page, fake }) => {
      await open(app, view, storage);
      await showAdvanced(page, { ...view, switches: ["load-icons"] });
      for (const testId of Object.keys(boxes)) {
        const input = page.locator(`[data-testid=${testId}] input`);
        await input.fill("");
        await input.press("Tab");
      }
      await page.locator(view.input).fill("report");
      await expect.poll(() => requests(fake, view.endpoint).at(-1)?.search_content).toBeTruthy();
      const request = requests(fake, view.endpoint).at(-1)!;
      for (const [testId, [field, kept]] of Object.entries(boxes)) {
        expect(request[field], field).toBe(kept);
        if (kept !== undefined)
          await expect(page.locator(`[data-testid=${testId}] input`)).toHaveValue(String(kept));
      }
      await expect(bodyRows(page).first()).toBeVisible();
      const stored = await app.storage();
      expect(Object.values(stored)).not.toContain("null");
    });
  }
});

test.describe("file search windows", () => {
  const searchInput = (page: Page) => page.locator("#search-content-input");
  const currentRowName = (page: Page) =>
    page.locator("[data-testid=result-table] tr.current-row td:first-child");
  const starts = (fake: FakeServer) => requests(fake, "/api/search").map((r) => r.start as number);

  async function openWithHits(app: AppDriver, page: Page, fake: FakeServer, total: number) {
    setSyntheticSearch(fake.state, { total });
    await app.open("/search", { signedIn: true, storage: { locale: "en", sortAscPref: "true" } });
    await searchInput(page).fill("hit");
    await expect(bodyRows(page)).toHaveCount(10);
  }

  test("a header sort after the wheel within page 1 starts the next notch from the first hit", async ({
    app,
    page,
    fake,
  }) => {
    await openWithHits(app, page, fake, 1000);
    await bodyRows(page).first().hover();
    await page.mouse.wheel(0, 100);
    await expect.poll(() => starts(fake).at(-1)).toBe(3);
    await page.locator("[data-testid=result-table] th", { hasText: "Name" }).click();
    await expect.poll(() => requests(fake, "/api/search").at(-1)?.sort_by).toBe("name");
    expect(starts(fake).at(-1)).toBe(0);
    await expect(bodyRows(page).first()).toContainText(syntheticRow(0).name);
    await bodyRows(page).first().hover();
    await page.mouse.wheel(0, 100);
    await expect.poll(() => starts(fake).at(-1)).toBe(3);
    await expect(bodyRows(page).first()).toContainText(syntheticRow(3).name);
  });

  test("over 50,000,000 hits each ArrowDown past the edge moves by one hit, and Enter opens it", async ({
    app,
    page,
    fake,
  }) => {
    await openWithHits(app, page, fake, 50_000_000);
    const lastName = (await bodyRows(page).nth(9).locator("td:first-child").textContent())!.trim();
    await bodyRows(page).nth(9).click();
    await expect(currentRowName(page)).toHaveText(lastName);
    for (let step = 1; step <= 10; step++) {
      await page.keyboard.press("ArrowDown");
      await expect(currentRowName(page)).toHaveText(syntheticRow(9 + step).name);
    }
    await page.keyboard.press("Enter");
    await expect.poll(() => fake.log.of("POST", "/api/openfile").length).toBe(1);
    expect(JSON.parse(fake.log.of("POST", "/api/openfile")[0].rawBody)).toMatchObject({
      path: syntheticRow(19).full_path,
    });
  });
});
