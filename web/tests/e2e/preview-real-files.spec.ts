// Previews of real files that Debian packages ship (the project's set-up installs them): long
// Markdown, comma-separated values and an old-format workbook.
import { readFileSync } from "node:fs";
import type { Page } from "@playwright/test";
import type { WireResultRow as ResultRow } from "../../src/app/api";
import type { FileInfo } from "../../src/shared/preview";
import { Corpus } from "../fake-server/corpus";
import { addServedFile, servedFileRows } from "../fake-server/endpoints/preview-files";
import type { FakeServer } from "../fake-server/server";
import { test, expect } from "./support/fixtures";

const NODE_CHANGELOGS = "/usr/share/doc/nodejs/changelogs";
/** 265 KB and 956 KB of release notes: long lists of commits, each line full of links. */
const NOTES_265K = `${NODE_CHANGELOGS}/CHANGELOG_V5.md`;
const NOTES_956K = `${NODE_CHANGELOGS}/CHANGELOG_V12.md`;
const RELEASES_CSV = "/usr/share/distro-info/debian.csv";
/** A 661 KB manual: sections in sections, a few hundred headings. */
const FS_MANUAL = "/usr/share/doc/nodejs/api/fs.html";

/** The first bytes of the compound-file container that every old-format (pre-XML) workbook is. */
const OLD_WORKBOOK = Uint8Array.from([
  0xd0,
  0xcf,
  0x11,
  0xe0,
  0xa1,
  0xb1,
  0x1a,
  0xe1,
  ...new Array(504).fill(0),
]);

const served = (name: string): FileInfo => ({
  name,
  full_path: `/srv/real/${name}`,
  server_name: "local",
  folder: false,
});

/** A corpus of exactly these rows, in this order. */
class FixedCorpus extends Corpus {
  constructor(private readonly list: ResultRow[]) {
    super(list.length);
  }

  override rows(): readonly ResultRow[] {
    return this.list;
  }
}

const dialog = (page: Page) => page.locator(".file-preview-dialog");
const content = (page: Page) => page.locator(".preview-content");

/** Serves `files` (name: content) and opens the file search listing them. */
async function searchListing(
  page: Page,
  app: { open(path: string, options: object): Promise<unknown> },
  fake: FakeServer,
  files: Record<string, string | Uint8Array>,
): Promise<void> {
  for (const [name, body] of Object.entries(files)) addServedFile(fake.state, served(name).full_path, body);
  fake.state.corpus = new FixedCorpus(servedFileRows(fake.state).filter((row) => row.name in files));
  await app.open("/search", { signedIn: true, storage: { locale: "en" } });
  await page.locator(".search-input input").fill(".");
}

async function preview(page: Page, name: string): Promise<void> {
  await page.locator(".el-table__body tr.el-table__row", { hasText: name }).locator("td").first().click();
  await page.keyboard.press("Space");
  await expect(dialog(page)).toContainText(`Preview: ${name}`);
}

test("a real Markdown file of a few hundred KB shows its headings and its last line", async ({
  page,
  app,
  fake,
}) => {
  const text = readFileSync(NOTES_265K, "utf8");
  const lines = text.trimEnd().split("\n");
  const releases = lines.filter((line) => line.startsWith("## "));
  await searchListing(page, app, fake, { "CHANGELOG_V5.md": text });
  await preview(page, "CHANGELOG_V5.md");

  const frame = page.frameLocator(".markup-content");
  await expect(frame.locator("h1")).toHaveText("Node.js 5 ChangeLog", { timeout: 20_000 });
  await expect(frame.locator("h2")).toHaveCount(releases.length);
  await expect(frame.locator("h2").last()).toHaveText(releases.at(-1)!.slice(3));
  const lastItem = frame.locator("li").last();
  await expect(lastItem).toContainText("decompression throw on truncated input (Yuval Brik)");
  await expect(lastItem.locator("a").last()).toHaveAttribute(
    "href",
    "https://github.com/nodejs/node/pull/2595",
  );
  expect(lines.at(-1)).toContain("pull/2595");
});

test("a long HTML manual arrives whole and in order, a hostile part in its middle inert, and Escape in it closes the preview", async ({
  page,
  app,
  fake,
}) => {
  const manual = readFileSync(FS_MANUAL, "utf8");
  const middle = manual.indexOf("<section>", manual.length / 2);
  const hostile =
    `<div id="middle"><script>window.top.hacked = "script"</script>` +
    `<img src="x" onerror="window.top.hacked = 'handler'">` +
    `<a id="run" href="javascript:window.top.hacked = 'link'">run</a><p id="marker">Middle of the manual</p></div>`;
  const text = manual.slice(0, middle) + hostile + manual.slice(middle);
  await searchListing(page, app, fake, { "fs.html": text });
  const headings = await page.evaluate(
    (html) =>
      [...new DOMParser().parseFromString(html, "text/html").querySelectorAll("h1, h2, h3, h4, h5, h6")].map(
        (heading) => heading.textContent,
      ),
    text,
  );
  expect(headings.length).toBeGreaterThan(250);
  await preview(page, "fs.html");

  const frame = page.frameLocator(".markup-content");
  const shown = frame.locator("h1, h2, h3, h4, h5, h6");
  await expect(shown).toHaveCount(headings.length, { timeout: 20_000 });
  expect(await shown.allTextContents()).toEqual(headings);
  await expect(frame.locator("#middle #marker")).toHaveText("Middle of the manual");
  await expect(frame.locator("script, [onerror], [href^='javascript']")).toHaveCount(0);
  await frame.locator("#run").click();
  expect(await page.evaluate(() => (window as { hacked?: string }).hacked)).toBeUndefined();

  // The keys of a keyboard user whose focus is in the document still reach the view.
  await frame.locator("#marker").click();
  await page.keyboard.press("Escape");
  await expect(dialog(page)).toBeHidden();
});

test("Escape while a big Markdown file is rendered closes at once, ends its work, and the next file shows alone", async ({
  page,
  app,
  fake,
}) => {
  await searchListing(page, app, fake, {
    "CHANGELOG_V12.md": readFileSync(NOTES_956K, "utf8"),
    "notes.txt": "NOTES ONLY",
  });
  const rendering = page.waitForEvent("worker", (worker) => worker.url().includes("markdown.worker"));
  await preview(page, "CHANGELOG_V12.md");
  const worker = await rendering;
  await page.keyboard.press("Escape");
  await expect(dialog(page)).toBeHidden();
  // A worker still parsing would answer once it is done; an ended one never does.
  await expect(worker.evaluate(() => "still running")).rejects.toThrow();

  await preview(page, "notes.txt");
  await expect(content(page).locator(".line-rows")).toHaveText("NOTES ONLY");
  await expect(content(page).locator(".markup-content")).toHaveCount(0);
});

test.describe("spreadsheets the viewer cannot read", () => {
  test("comma-separated values show their cells", async ({ page, app, fake }) => {
    const text = readFileSync(RELEASES_CSV, "utf8");
    const rows = text.trimEnd().split("\n");
    await searchListing(page, app, fake, { "debian.csv": text });
    await preview(page, "debian.csv");

    const table = content(page).locator(".csv-table tr");
    await expect(table).toHaveCount(rows.length);
    await expect(table.first().locator("td")).toHaveText(rows[0].split(","));
    await expect(table.last().locator("td").nth(1)).toHaveText(rows.at(-1)!.split(",")[1]);
    await expect(content(page).locator(".error-notice")).toHaveCount(0);
  });

  test("an old-format workbook shows the error notice with its download", async ({ page, app, fake }) => {
    const failures: string[] = [];
    page.on("pageerror", (error) => failures.push(error.message));
    await searchListing(page, app, fake, { "ledger.xls": OLD_WORKBOOK });
    await preview(page, "ledger.xls");

    const notice = content(page).locator(".error-notice");
    await expect(notice).toContainText("Preview failed");
    await expect(content(page).locator(".el-loading-mask")).toBeHidden();
    await notice.getByRole("button", { name: "Download File" }).click();
    // The view's download opens the file's address itself, without the preview's time stamp.
    await fake.log.waitFor(
      (entry) =>
        entry.path === `/api/download/${served("ledger.xls").full_path}` && !/[?&]?t=/.test(entry.search),
    );
    expect(failures).toEqual([]);
  });
});
