// The history and preset drop-downs as a view embeds them: what the panels list, which clicks apply,
// delete or save, and the manager's import with its conflict question.
import type { Page } from "@playwright/test";
import { sharedTest as test } from "./harness/shared-site";
import { expect } from "./support/fixtures";

const byTest = (page: Page, name: string) => page.locator(`[data-test=${name}]`);
const toastTexts = (page: Page) => page.locator(".el-message .el-message__content").allTextContents();

/** Records `text` the way a search with 3 hits does. */
async function record(page: Page, text: string): Promise<void> {
  await byTest(page, "history-text").fill(text);
  await byTest(page, "history-record").click();
  // Recorded a second after the search settles; the stored list shows when it happened.
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem("search_history_file") ?? "[]"))
    .toContain(`"search_content":"${text}"`);
}

test.describe("search history", () => {
  test("an empty history does not open", async ({ openShared }) => {
    const page = await openShared();
    await byTest(page, "history-button").click();
    await expect(byTest(page, "history-button")).toHaveClass(/is-empty/);
    await expect(byTest(page, "history-panel")).toBeHidden();
  });

  test("lists newest first; delete does not apply, a row click does", async ({ openShared }) => {
    const page = await openShared();
    await record(page, "older");
    await record(page, "newer");
    await byTest(page, "history-button").click();
    const entries = byTest(page, "history-entry");
    await expect(entries.locator(".cell-text")).toHaveText(["newer", "older"]);
    await expect(entries.first().locator(".cell-count")).toHaveText("3");
    await expect(entries.first().locator(".cell-time")).toHaveText("Just now");

    await entries.first().hover();
    await entries.first().locator("[data-test=history-delete]").click();
    await expect(entries.locator(".cell-text")).toHaveText(["older"]);
    await expect(byTest(page, "applied")).toHaveText("");

    await entries.first().click();
    await expect(byTest(page, "applied")).toHaveText("history:older");
    await expect(byTest(page, "history-panel")).toBeHidden();
  });

  test("clearing shows the empty note in the open panel", async ({ openShared }) => {
    const page = await openShared();
    await record(page, "only");
    await byTest(page, "history-button").click();
    await byTest(page, "history-clear").click();
    await expect(byTest(page, "history-panel")).toContainText("No search history");
    await expect(byTest(page, "history-panel")).toContainText("Searches with results will be recorded");
    expect(await page.evaluate(() => localStorage.getItem("search_history_file"))).toBe("[]");
  });
});

test.describe("search presets", () => {
  async function savePreset(page: Page, name: string): Promise<void> {
    await byTest(page, "preset-button").click();
    await byTest(page, "preset-save").click();
    await page.locator("input[data-test=preset-name]").fill(name);
    await page.locator("input[data-test=preset-name]").press("Enter");
  }

  test("saves the current parameters, refuses a taken name and applies on click", async ({ openShared }) => {
    const page = await openShared();
    await byTest(page, "query").fill("report");
    await savePreset(page, "  Daily ");
    await expect.poll(() => toastTexts(page)).toEqual(["Preset saved"]);

    await savePreset(page, "Daily");
    await expect(page.locator(".el-form-item__error")).toHaveText("Name already exists");
    await page.locator("input[data-test=preset-name]").fill("Daily 2");
    await expect(page.locator(".el-form-item__error")).toHaveCount(0);
    await page.locator(".el-dialog").getByRole("button", { name: "Cancel" }).click();

    await byTest(page, "preset-button").click();
    await expect(byTest(page, "preset-entry").locator(".preset-name")).toHaveText(["Daily"]);
    await byTest(page, "preset-entry").first().click();
    await expect(byTest(page, "applied")).toHaveText('preset:Daily:{"search_content":"report","kind":0}');
    await expect.poll(() => toastTexts(page)).toContain("Preset applied");
  });

  test("deletes from the row menu after the warning question", async ({ openShared }) => {
    const page = await openShared();
    await savePreset(page, "Weekly");
    await byTest(page, "preset-button").click();
    const entry = byTest(page, "preset-entry").first();
    await entry.hover();
    await entry.locator("[data-test=preset-more]").click();
    await page.locator(".el-dropdown-menu__item", { hasText: "Delete" }).click();
    const box = page.locator(".el-message-box");
    await expect(box).toContainText('Are you sure you want to delete preset "Weekly"?');
    await box.getByRole("button", { name: "Confirm" }).click();
    await expect.poll(() => toastTexts(page)).toContain("Preset deleted");
    expect(await page.evaluate(() => localStorage.getItem("search_presets"))).toBe("[]");
  });

  test("imports a file through the manager, asking once per clash and only by its buttons", async ({
    openShared,
  }) => {
    const page = await openShared();
    await savePreset(page, "Daily");
    await byTest(page, "preset-button").click();
    await byTest(page, "preset-manage").click();

    const preset = (name: string, pageType = "search") => ({
      id: `x-${name}`,
      name,
      pageType,
      createdAt: 1,
      updatedAt: 1,
      params: { search_content: name },
    });
    const file = {
      version: 1,
      exportedAt: "2024-01-01T00:00:00.000Z",
      presets: [preset("Daily"), preset("Weekly"), preset("Other", "contentSearch")],
    };
    await byTest(page, "preset-import-file").setInputFiles({
      name: "presets.json",
      mimeType: "application/json",
      buffer: Buffer.from(JSON.stringify(file)),
    });
    const question = byTest(page, "preset-conflict-message");
    await expect(question).toHaveText(
      'A preset named "Daily" already exists. How would you like to handle it?',
    );
    await page.keyboard.press("Escape");
    await expect(question).toBeVisible();
    await byTest(page, "conflict-rename").click();

    await expect.poll(() => toastTexts(page)).toContain("Imported 2 presets, skipped 0");
    const names = page.locator(".el-dialog .el-table__body tr td:first-child");
    await expect(names).toHaveText(["Weekly", "Daily (1)", "Daily"]);

    await byTest(page, "preset-import-file").setInputFiles({
      name: "presets.json",
      mimeType: "application/json",
      buffer: Buffer.from("not json"),
    });
    await expect.poll(() => toastTexts(page)).toContain("Import failed: invalid file format");
  });
});

test.describe("both drop-downs", () => {
  const cases: [string, (page: Page) => Promise<void>][] = [
    ["history", (page) => record(page, "kept")],
    ["preset", async () => {}],
  ];
  for (const [name, fill] of cases) {
    test(`Escape on the ${name} button closes its open panel`, async ({ openShared }) => {
      const page = await openShared();
      await fill(page);
      await byTest(page, `${name}-button`).click();
      await expect(byTest(page, `${name}-panel`)).toBeVisible();
      await expect(byTest(page, `${name}-button`)).toBeFocused();
      await page.keyboard.press("Escape");
      await expect(byTest(page, `${name}-panel`)).toBeHidden();
    });
  }
});
