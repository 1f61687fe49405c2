// The file search against the fake server's corpus: what is typed reaches the server, and what the
// server answers (rows, totals, windows, order) is what the table shows. Expected rows are worked out
// here from the corpus itself, independently of the endpoint's query code.
import type { Page } from "@playwright/test";
import type { WireResultRow as ResultRow } from "../../src/app/api";
import { EXT_CATEGORIES } from "../../src/search/extCategories";
import type { SearchRequest } from "../../src/search/searchRequest";
import { setSyntheticSearch } from "../fake-server/endpoints/search";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import { EMBED_PAGE } from "./harness/harness-build";
import { expect, test } from "./support/fixtures";
import { afterPageRequests } from "./support/pageBarrier";

const searchInput = (page: Page) => page.locator(".search-input input");
const bodyRows = (page: Page) => page.locator("[data-testid=result-table] .el-table__body tr.el-table__row");
const nameCells = (page: Page) => bodyRows(page).locator("td:first-child");
const total = (page: Page) => page.getByTestId("total");

function searchRequests(fake: FakeServer): SearchRequest[] {
  return fake.log
    .all()
    .filter((entry) => entry.method === "POST" && entry.path === "/api/search")
    .map((entry) => JSON.parse(entry.rawBody) as SearchRequest);
}

async function lastRequest(fake: FakeServer): Promise<SearchRequest> {
  await expect.poll(() => searchRequests(fake).length).toBeGreaterThan(0);
  return searchRequests(fake).at(-1)!;
}

/** Corpus rows whose name holds `text` (any case), newest first: the view's default order. */
function expectedByName(fake: FakeServer, text: string, compare?: (a: ResultRow, b: ResultRow) => number) {
  const lower = text.toLowerCase();
  const rows = fake.state.corpus
    .sorted("modified", false)
    .filter((row) => row.name.toLowerCase().includes(lower));
  return compare ? [...rows].sort(compare) : rows;
}

async function shownNames(page: Page): Promise<string[]> {
  return (await nameCells(page).allTextContents()).map((text) => text.trim());
}

async function openSearch(app: { open: (path: string, options: object) => Promise<void> }, storage = {}) {
  await app.open("/search", { signedIn: true, storage: { locale: "en", ...storage } });
}

/** Records every name the table ever shows, so a test can tell that some rows never appeared. */
async function recordShownNames(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const seen = new Set<string>();
    Object.defineProperty(window, "__shownNames", { value: seen });
    new MutationObserver(() => {
      for (const cell of document.querySelectorAll(".el-table__body tr.el-table__row td:first-child")) {
        seen.add(cell.textContent?.trim() ?? "");
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
}

const everShown = (page: Page) =>
  page.evaluate(() => [...((window as unknown as { __shownNames: Set<string> }).__shownNames ?? [])]);

test.describe("typing", () => {
  test("searches at once and shows the server's first window and total", async ({ app, page, fake }) => {
    await openSearch(app);
    await searchInput(page).fill("report");
    const expected = expectedByName(fake, "report");
    expect(expected.length).toBeGreaterThan(100);
    await expect(total(page)).toHaveText(`Total: ${expected.length}`);
    await expect.poll(() => shownNames(page)).toEqual(expected.slice(0, 10).map((row) => row.name));
    expect(await lastRequest(fake)).toMatchObject({
      search_content: "report",
      start: 0,
      end: 9,
      sort_by: "modified",
    });
  });

  test("clearing the box empties the table without a request", async ({ app, page, fake }) => {
    await openSearch(app);
    await searchInput(page).fill("notes");
    await expect(bodyRows(page)).toHaveCount(10);
    const before = searchRequests(fake).length;
    await searchInput(page).fill("");
    await expect(bodyRows(page)).toHaveCount(0);
    await expect(total(page)).toHaveText("Total: 0");
    await expect(page.getByTestId("position-bar")).toHaveCount(0);
    // A request for the cleared box would have gone out before the next query's.
    await searchInput(page).fill("report");
    await expect.poll(() => searchRequests(fake).length).toBeGreaterThan(before);
    expect(
      searchRequests(fake)
        .slice(before)
        .map((r) => r.search_content),
    ).toEqual(["report"]);
  });

  test("rewrites operators before sending and the server combines them", async ({ app, page, fake }) => {
    await openSearch(app);
    await searchInput(page).fill("report !pdf");
    const expected = fake.state.corpus
      .sorted("modified", false)
      .filter((row) => row.name.toLowerCase().includes("report") && !row.name.toLowerCase().includes("pdf"));
    await expect(total(page)).toHaveText(`Total: ${expected.length}`);
    expect((await lastRequest(fake)).search_content).toBe("report<and><not>pdf");
    await expect.poll(() => shownNames(page)).toEqual(expected.slice(0, 10).map((row) => row.name));
  });
});

test.describe("stale replies", () => {
  const cases: [string, (page: Page) => Promise<void>, boolean][] = [
    ["typing on", async (page) => void (await searchInput(page).fill("notes")), true],
    ["clearing the box", async (page) => void (await searchInput(page).fill("")), false],
    ["Reset", async (page) => void (await page.getByTestId("reset").click()), false],
  ];
  for (const [label, overtake, rowsAfter] of cases) {
    test(`a slow reply overtaken by ${label} never shows`, async ({ app, page, fake }) => {
      await recordShownNames(page);
      await openSearch(app);
      fake.script("POST", "/api/search", { delayMs: 1500, times: 1 });
      const slowRequest = page.waitForRequest(
        (request) => request.method() === "POST" && request.url().endsWith("/api/search"),
      );
      await searchInput(page).fill("report");
      await expect.poll(() => searchRequests(fake).length).toBe(1);
      await overtake(page);
      // The slow reply has reached the page, and its script has had it: it drew what it would.
      await (await (await slowRequest).response())?.finished();
      await afterPageRequests(page, fake);
      const shown = await everShown(page);
      expect(
        shown.filter((name) => name.toLowerCase().includes("report") && !name.includes("notes")),
      ).toEqual([]);
      if (rowsAfter) await expect(bodyRows(page)).toHaveCount(10);
      else await expect(bodyRows(page)).toHaveCount(0);
    });
  }
});

test.describe("windows", () => {
  test("page p asks for start (p-1)*n and end start+n-1, and the last page holds the remainder", async ({
    app,
    page,
    fake,
  }) => {
    await openSearch(app, { pageSizePref: "20" });
    await searchInput(page).fill("report");
    const expected = expectedByName(fake, "report");
    await expect(bodyRows(page)).toHaveCount(20);

    await page.getByTestId("pagination").locator(".el-pager li", { hasText: /^3$/ }).click();
    await expect.poll(async () => (await lastRequest(fake)).start).toBe(40);
    expect(await lastRequest(fake)).toMatchObject({ start: 40, end: 59 });
    await expect.poll(() => shownNames(page)).toEqual(expected.slice(40, 60).map((row) => row.name));

    const lastPage = Math.ceil(expected.length / 20);
    const jumper = page.getByTestId("pagination").locator(".el-pagination__jump input");
    await jumper.fill(String(lastPage));
    await jumper.press("Enter");
    await expect.poll(async () => (await lastRequest(fake)).start).toBe((lastPage - 1) * 20);
    const remainder = expected.length - (lastPage - 1) * 20;
    await expect(bodyRows(page)).toHaveCount(remainder);
    await expect
      .poll(() => shownNames(page))
      .toEqual(expected.slice((lastPage - 1) * 20).map((row) => row.name));
  });

  test("the wheel moves the window down by 3 hits", async ({ app, page, fake }) => {
    await openSearch(app);
    await searchInput(page).fill("report");
    const expected = expectedByName(fake, "report");
    await expect(bodyRows(page)).toHaveCount(10);
    const box = (await bodyRows(page).nth(4).boundingBox())!;
    await page.mouse.move(box.x + 50, box.y + box.height / 2);
    await page.mouse.wheel(0, 120);
    await expect.poll(() => shownNames(page)).toEqual(expected.slice(3, 13).map((row) => row.name));
    expect(searchRequests(fake).some((r) => r.start === 3 && r.end === 12)).toBe(true);
    await page.mouse.wheel(0, -120);
    await expect.poll(() => shownNames(page)).toEqual(expected.slice(0, 10).map((row) => row.name));
  });

  test("the wheel moves 50,000,000 hits by exactly 3, though bar positions stand for many hits", async ({
    app,
    page,
    fake,
  }) => {
    setSyntheticSearch(fake.state, { total: 50_000_000 });
    await openSearch(app, { sortByPref: "name", sortAscPref: "true" });
    await page.clock.install();
    await searchInput(page).fill("hit");
    await expect(bodyRows(page)).toHaveCount(10);
    const box = (await bodyRows(page).nth(4).boundingBox())!;
    await page.mouse.move(box.x + 50, box.y + box.height / 2);
    const name = (i: number) => `hit ${String(i).padStart(10, "0")}.txt`;
    for (const expectedStart of [3, 6, 9]) {
      await page.mouse.wheel(0, 120);
      await expect.poll(async () => (await shownNames(page))[0]).toBe(name(expectedStart));
    }
    // Past any later step of the wheel; a request for it would have gone out before the page's next.
    await page.clock.runFor(1200);
    await afterPageRequests(page, fake);
    expect((await shownNames(page))[0]).toBe(name(9));
    expect(searchRequests(fake).every((r) => r.start % 3 === 0)).toBe(true);
  });

  test("sideways wheel movement leaves the window where it is", async ({ app, page, fake }) => {
    await openSearch(app);
    await searchInput(page).fill("report");
    await expect(bodyRows(page)).toHaveCount(10);
    const before = searchRequests(fake).length;
    const box = (await bodyRows(page).nth(4).boundingBox())!;
    await page.mouse.move(box.x + 50, box.y + box.height / 2);
    await page.mouse.wheel(200, 0);
    // A fetch for the sideways movement would have gone out before the downward step's, which
    // waits for the same quiet period.
    await page.mouse.wheel(0, 100);
    await expect.poll(() => searchRequests(fake).length).toBeGreaterThan(before);
    expect(
      searchRequests(fake)
        .slice(before)
        .map((r) => r.start),
    ).toEqual([3]);
  });

  test("dragging the position bar to the end of 50,000,000 hits shows the last hits", async ({
    app,
    page,
    fake,
  }) => {
    setSyntheticSearch(fake.state, { total: 50_000_000 });
    await openSearch(app, { sortByPref: "name", sortAscPref: "true" });
    await searchInput(page).fill("hit");
    await expect(total(page)).toHaveText("Total: 50000000");
    await expect(bodyRows(page)).toHaveCount(10);
    // The bar is placed beside the body rows once they are drawn; grab it where it then stays.
    await expect
      .poll(async () => (await page.getByTestId("position-bar").boundingBox())?.y)
      .toBeGreaterThan((await bodyRows(page).first().boundingBox())!.y - 2);
    const thumb = page.locator(
      "[data-testid=position-bar] .el-scrollbar__bar.is-vertical .el-scrollbar__thumb",
    );
    // The bar sizes its thumb once it has seen the content's height, a frame or
    // more after the bar itself is placed: hovering waits until the thumb holds
    // still and is what the pointer hits, so the press lands on it.
    await thumb.hover();
    const bar = (await page.getByTestId("position-bar").boundingBox())!;
    const start = (await thumb.boundingBox())!;
    await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
    await page.mouse.down();
    for (let step = 1; step <= 10; step++) {
      await page.mouse.move(start.x + start.width / 2, start.y + ((bar.height + 100) * step) / 10);
    }
    await page.mouse.up();
    await expect
      .poll(() => shownNames(page))
      .toEqual(Array.from({ length: 10 }, (_, i) => `hit ${String(49_999_990 + i).padStart(10, "0")}.txt`));
    expect(await lastRequest(fake)).toMatchObject({ start: 49_999_990, end: 49_999_999 });
  });
});

test.describe("sorting by the header", () => {
  const byName = (a: ResultRow, b: ResultRow) => {
    const [la, lb] = [a.name.toLowerCase(), b.name.toLowerCase()];
    return la < lb ? -1 : la > lb ? 1 : a.full_path.toLowerCase() < b.full_path.toLowerCase() ? -1 : 1;
  };
  test("a header click changes the request and the order the server returns", async ({ app, page, fake }) => {
    await openSearch(app);
    await searchInput(page).fill("notes");
    await expect(bodyRows(page)).toHaveCount(10);
    const header = page.locator("[data-testid=result-table] th").filter({ hasText: "Name" });

    await header.click();
    await expect.poll(async () => (await lastRequest(fake)).sort_by).toBe("name");
    expect(await lastRequest(fake)).toMatchObject({ sort_by: "name", sort_asc: true, start: 0 });
    const ascending = expectedByName(fake, "notes", byName);
    await expect.poll(() => shownNames(page)).toEqual(ascending.slice(0, 10).map((row) => row.name));

    await header.click();
    await expect.poll(async () => (await lastRequest(fake)).sort_asc).toBe(false);
    const descending = expectedByName(fake, "notes", (a, b) => byName(b, a));
    await expect.poll(() => shownNames(page)).toEqual(descending.slice(0, 10).map((row) => row.name));
    expect(await app.storage()).toMatchObject({ sortByPref: "name", sortAscPref: "false" });
  });
});

test.describe("export", () => {
  test("asks for the hits in the order the table shows, also after the sort choice changed", async ({
    app,
    page,
    fake,
  }) => {
    await openSearch(app);
    await searchInput(page).fill("notes");
    await expect(bodyRows(page)).toHaveCount(10);
    await page.getByText("Advanced Options").click();
    await page.getByTestId("sort-by").click();
    await page.locator(".el-select-dropdown__item:visible", { hasText: "Size" }).click();
    await page.getByTestId("sort-asc").click();
    await expect.poll(async () => (await lastRequest(fake)).sort_asc).toBe(true);
    const bySize = expectedByName(
      fake,
      "notes",
      (a, b) => a.size - b.size || (a.full_path < b.full_path ? -1 : 1),
    );
    await expect.poll(() => shownNames(page)).toEqual(bySize.slice(0, 10).map((row) => row.name));
    await expect(page.locator("[data-testid=result-table] th.ascending")).toHaveText(/Size/);

    const download = page.waitForEvent("download");
    await page.locator("[data-test=export]").click();
    expect((await download).suggestedFilename()).toMatch(/^search_results_\d+\.tsv$/);
    const pages = searchRequests(fake).filter((r) => r.end - r.start === 999 || r.end === bySize.length - 1);
    expect(pages.length).toBe(Math.ceil(bySize.length / 1000));
    for (const request of pages) expect(request).toMatchObject({ sort_by: "size", sort_asc: true });
  });
});

test.describe("options reach the server", () => {
  test("files of a category within size bounds", async ({ app, page, fake }) => {
    await openSearch(app, { kindPref: "2", extCategory: "image", sizeFromPref: "0.5" });
    await searchInput(page).fill("a");
    const images = new Set<string>(EXT_CATEGORIES.image);
    const expected = fake.state.corpus
      .sorted("modified", false)
      .filter(
        (row) =>
          !row.folder &&
          images.has(row.ext ?? "") &&
          row.size >= 524288 &&
          row.name.toLowerCase().includes("a"),
      );
    expect(expected.length).toBeGreaterThan(10);
    await expect(total(page)).toHaveText(`Total: ${expected.length}`);
    expect(await lastRequest(fake)).toMatchObject({
      kind: 2,
      ext: [...EXT_CATEGORIES.image],
      size_left: 524288,
    });
    await expect.poll(() => shownNames(page)).toEqual(expected.slice(0, 10).map((row) => row.name));
  });

  test("the path field scopes the search", async ({ app, page, fake }) => {
    await openSearch(app);
    const folder = fake.state.corpus.rows().find((row) => row.folder && row.server_name === "local")!;
    await page.locator(".path-input input").fill(folder.full_path);
    await searchInput(page).fill("e");
    const expected = fake.state.corpus
      .sorted("modified", false)
      .filter((row) => row.full_path.toLowerCase().includes(folder.full_path.toLowerCase()))
      .filter((row) => row.name.toLowerCase().includes("e"));
    await expect(total(page)).toHaveText(`Total: ${expected.length}`);
    expect(await lastRequest(fake)).toMatchObject({ path_mode: "wildcard" });
  });
});

test.describe("history", () => {
  test("records a search with hits after it settles and applies it from the drop-down", async ({
    app,
    page,
    fake,
  }) => {
    await openSearch(app);
    await page.clock.install();
    await page.getByText("Advanced Options").click();
    await page.getByTestId("search-by").click();
    await page.locator(".el-select-dropdown__item:visible", { hasText: "Full Path" }).click();
    await searchInput(page).fill("notes");
    await expect
      .poll(async () => JSON.parse((await app.storage()).search_history_file ?? "[]"))
      .toMatchObject([{ search_content: "notes", params: { search_by: "full_path" } }]);
    await searchInput(page).fill("zzzz-no-such-file");
    await expect(total(page)).toHaveText("Total: 0");

    await page.locator("[data-test=history-button]").click();
    await page.locator("[data-test=history-entry]", { hasText: "notes" }).click();
    await expect(searchInput(page)).toHaveValue("notes");
    await expect.poll(async () => (await lastRequest(fake)).search_content).toBe("notes");
    expect(await lastRequest(fake)).toMatchObject({ search_by: "full_path", start: 0 });
    // Past the moment a search settles: a second entry for it would be written by then.
    await page.clock.runFor(1300);
    const stored = JSON.parse((await app.storage()).search_history_file ?? "[]") as {
      search_content: string;
    }[];
    expect(stored.map((entry) => entry.search_content)).toEqual(["notes"]);
  });
});

test.describe("preferences", () => {
  test("survive a reload", async ({ app, page, fake }) => {
    await openSearch(app);
    await page.getByText("Advanced Options").click();
    await page.getByTestId("case-sensitive").click();
    await page.getByTestId("page-size").click();
    await page.locator(".el-select-dropdown__item:visible", { hasText: /^20$/ }).click();
    await page.reload();
    await searchInput(page).fill("Report");
    await expect(bodyRows(page)).toHaveCount(20);
    expect(await lastRequest(fake)).toMatchObject({ case_sensitive: true, start: 0, end: 19 });
    const expected = fake.state.corpus.sorted("modified", false).filter((row) => row.name.includes("Report"));
    await expect(total(page)).toHaveText(`Total: ${expected.length}`);
  });

  test("wildcard choices a history entry brings are stored at once and shown when the options first open", async ({
    app,
    page,
  }) => {
    await openSearch(app, {
      search_history_file: JSON.stringify([
        {
          id: "1_a",
          search_content: "notes",
          params: { mode: "wildcard", wildcard_options: ["match_prefix", "match_suffix"] },
          result_count: 3,
          timestamp: 1,
        },
      ]),
    });
    await expect(page.getByTestId("wildcard-options")).toHaveCount(0);
    await page.locator("[data-test=history-button]").click();
    await page.locator("[data-test=history-entry]", { hasText: "notes" }).click();
    await expect
      .poll(async () => (await app.storage()).wildcardOptions)
      .toBe(JSON.stringify(["match_prefix", "match_suffix"]));

    await page.getByText("Advanced Options").click();
    await expect(page.getByTestId("wildcard-options").locator(".el-select__tags-text")).toHaveText([
      "Match Prefix",
      "Match Suffix",
    ]);
    await page.getByTestId("wildcard-options").click();
    await expect(page.getByTestId("wildcard-all")).toHaveAttribute("aria-checked", "mixed");
  });

  test("Reset restores the defaults and removes the saved form, keeping the layout", async ({
    app,
    page,
    fake,
  }) => {
    await openSearch(app, {
      modePref: "regex",
      caseSensitivePref: "true",
      sortByPref: "size",
      sizeToPref: "3",
      advancedExpression: "true",
      pageSizePref: "50",
      search_history_file: JSON.stringify([
        { id: "1_a", search_content: "kept", params: {}, result_count: 1, timestamp: 1 },
      ]),
    });
    await searchInput(page).fill("rep.rt");
    await expect(bodyRows(page)).toHaveCount(50);
    await page.getByTestId("reset").click();
    await expect(bodyRows(page)).toHaveCount(0);
    await expect(searchInput(page)).toHaveValue("");
    await expect(searchInput(page)).toBeFocused();
    const stored = await app.storage();
    for (const key of ["modePref", "caseSensitivePref", "sortByPref", "sizeToPref", "advancedExpression"]) {
      expect(stored).not.toHaveProperty(key);
    }
    expect(stored).toMatchObject({ pageSizePref: "50", kindPref: "0" });
    expect(stored.search_history_file).toContain('"kept"');

    const before = searchRequests(fake).length;
    await searchInput(page).fill("report");
    await expect.poll(() => searchRequests(fake).length).toBeGreaterThan(before);
    const request = await lastRequest(fake);
    expect(request).toEqual({
      search_content: "report",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "name",
      sort_by: "modified",
      sort_asc: false,
      content_plugin: [""],
      kind: 0,
      start: 0,
      end: 49,
    });
  });
});

test("the frame works embedded in another view's dialog and shares the saved preferences", async ({
  page,
  fake,
  harnessSite,
}) => {
  await page.addInitScript((token) => {
    localStorage.setItem("access_token", token);
    localStorage.setItem("locale", "en");
  }, DEFAULT_TOKEN);
  await page.goto(`${harnessSite.url}${EMBED_PAGE}?api=${encodeURIComponent(fake.url)}`);
  await page.getByTestId("open-condition").click();
  const dialog = page.getByRole("dialog");
  await dialog.locator(".search-input input").fill("notes|report");
  await expect(dialog.locator(".el-table__body tr.el-table__row")).toHaveCount(10);
  await dialog.getByText("Advanced Options").click();
  await dialog.getByTestId("case-sensitive").click();
  await page.getByTestId("save-condition").click();
  const saved = JSON.parse((await page.getByTestId("saved").textContent()) ?? "{}") as SearchRequest;
  // A condition holds the query as typed, whatever the embedded view would send for it.
  expect(saved).toMatchObject({ search_content: "notes|report", case_sensitive: true, start: 0, end: 1 });
  expect(await page.evaluate(() => localStorage.getItem("caseSensitivePref"))).toBe("true");
});
