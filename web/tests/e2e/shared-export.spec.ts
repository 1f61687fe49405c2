// The TSV export against the fake server's corpus, read back by Python's csv module: every hit of the
// query, in the server's order, in six columns; the request is the one of the moment the export began.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import type { Page } from "@playwright/test";
import type { FakeServer } from "../fake-server/server";
import { sharedTest as test } from "./harness/shared-site";
import { expect } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const READ_TSV = `
import csv, json, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    print(json.dumps(list(csv.reader(f, delimiter="\\t", quoting=csv.QUOTE_NONE))))
`;

function readTsv(path: string): string[][] {
  return JSON.parse(
    execFileSync("python3", ["-c", READ_TSV, path], { encoding: "utf8", maxBuffer: 1 << 28 }),
  );
}

/** Bytes in B below 1 KiB, else in KB, MB or GB (steps of 1024) with two decimals, halves up. */
function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  const [unit, name] =
    bytes < 1024 ** 2 ? [1024n, "KB"] : bytes < 1024 ** 3 ? [1024n ** 2n, "MB"] : [1024n ** 3n, "GB"];
  const hundredths = (BigInt(bytes) * 200n + unit) / (2n * unit);
  return `${hundredths / 100n}.${String(hundredths % 100n).padStart(2, "0")} ${name}`;
}

/** A FILETIME as local "year/month/day hour:minute:second", no leading zeros; "" for none. */
function modifiedText(fileTime: number | undefined): string {
  if (!fileTime) return "";
  const d = new Date(Number(BigInt(fileTime) / 10000n) - 11_644_473_600_000);
  return `${d.getFullYear()}/${d.getMonth() + 1}/${d.getDate()} ${d.getHours()}:${d.getMinutes()}:${d.getSeconds()}`;
}

/** What the file must hold for `query`: the corpus rows whose name holds it, newest first. */
function expectedLines(fake: FakeServer, query: string): string[][] {
  return fake.state.corpus
    .sorted("modified", false)
    .filter((row) => row.name.toLowerCase().includes(query))
    .map((row) => [
      row.name,
      row.server_name,
      row.ext ?? "",
      row.full_path,
      sizeText(row.size),
      modifiedText(row.modified),
    ]);
}

async function countHits(page: Page, query: string): Promise<void> {
  await page.locator("[data-test=query]").fill(query);
  await page.locator("[data-test=count]").click();
  await expect(page.locator("[data-test=total]")).not.toHaveText("0");
}

const exportedSearches = (fake: FakeServer) =>
  fake.log
    .of("POST", "/api/search")
    .map((entry) => JSON.parse(entry.rawBody) as { search_content: string; start: number; end: number })
    .filter((request) => request.end > 0);

test("exports every hit of the query as a TSV file that a TSV reader reads back", async ({
  openShared,
  page: testPage,
  fake,
}) => {
  await recordToasts(testPage);
  const query = "budget";
  const expected = expectedLines(fake, query);
  expect(expected.length).toBeGreaterThan(2000);
  const page = await openShared();
  await countHits(page, query);

  const download = page.waitForEvent("download");
  await page.locator("[data-test=export]").click();
  const file = await download;
  expect(file.suggestedFilename()).toMatch(/^search_results_\d{13}\.tsv$/);
  const path = await file.path();

  expect([...readFileSync(path).subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  const lines = readTsv(path);
  expect(lines[0]).toEqual(["Name", "Server", "Extension", "Full Path", "Size", "Modified"]);
  expect(lines.slice(1)).toEqual(expected);

  const pages = Math.ceil(expected.length / 1000);
  expect(exportedSearches(fake).map((r) => [r.start, r.end])).toEqual(
    Array.from({ length: pages }, (_, p) => [p * 1000, Math.min(p * 1000 + 999, expected.length - 1)]),
  );
  await expect.poll(() => toasts(page)).toEqual([{ type: "success", text: "Export successful" }]);
});

test("editing the query during an export does not change the pages still to come", async ({
  openShared,
  fake,
}) => {
  const query = "notes";
  const expected = expectedLines(fake, query);
  expect(expected.length).toBeGreaterThan(2000);
  const page = await openShared();
  await countHits(page, query);
  fake.script("POST", "/api/search", { delayMs: 300, times: 1 });

  const download = page.waitForEvent("download");
  await page.locator("[data-test=export]").click();
  await expect(page.locator("[data-test=export-cancel]")).toBeVisible();
  await page.locator("[data-test=query]").fill("budget");
  const lines = readTsv(await (await download).path());

  expect(lines.slice(1)).toEqual(expected);
  expect(new Set(exportedSearches(fake).map((r) => r.search_content))).toEqual(new Set([query]));
});

test("a cancelled export saves nothing and shows no toast", async ({ openShared, page: testPage, fake }) => {
  await recordToasts(testPage);
  const page = await openShared();
  await countHits(page, "budget");
  fake.script("POST", "/api/search", { mode: "hang", times: 1 });
  let downloads = 0;
  page.on("download", () => downloads++);

  await page.locator("[data-test=export]").click();
  await page.locator("[data-test=export-cancel]").click();
  await expect(page.locator("[data-test=export]")).toBeVisible();
  // A second, unhindered export proves the first left nothing behind; only its file appears.
  const download = page.waitForEvent("download");
  await page.locator("[data-test=export]").click();
  await download;
  expect(downloads).toBe(1);
  await expect.poll(() => toasts(page)).toEqual([{ type: "success", text: "Export successful" }]);
});
