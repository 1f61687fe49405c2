// The keyboard-shortcut card: recording bindings that the other views then use, conflicts, resets,
// and the overrides file round trip.
import { readFile } from "node:fs/promises";
import type { Page } from "@playwright/test";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const SIGNED_IN = { signedIn: true, storage: { locale: "en", remote_servers: "{}" } };

const card = (page: Page) => page.locator('[data-card="keyboard-shortcuts"]');
const recorder = (page: Page, id: string) => card(page).locator(`[data-shortcut="${id}"]`);
const resetButton = (page: Page, id: string) => card(page).locator(`[data-reset="${id}"]`);
const panelTitles = (page: Page) => card(page).locator(".el-collapse-item__header");
const question = (page: Page) => page.locator(".el-message-box");
const storedOverrides = async (page: Page) =>
  JSON.parse((await page.evaluate(() => localStorage.getItem("keyboard_shortcuts"))) ?? "null");

async function openCard(page: Page, app: { open: (p: string, o: object) => Promise<void> }) {
  await recordToasts(page);
  await app.open("/settings", SIGNED_IN);
  await card(page).getByRole("button", { name: "Expand All" }).click();
  await expect(recorder(page, "search.copy")).toBeVisible();
}

async function record(page: Page, id: string, keys: string) {
  await recorder(page, id).click();
  await expect(recorder(page, id)).toHaveText("Press keys...");
  await page.keyboard.press(keys);
  await expect(recorder(page, id)).not.toHaveText("Press keys...");
}

const toastTexts = async (page: Page) => (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`);

test("a binding recorded on the number pad focuses the file search's box", async ({ app, page }) => {
  await openCard(page, app);
  await record(page, "search.focusSearch", "Control+NumpadAdd");
  await expect(recorder(page, "search.focusSearch").locator("kbd")).toHaveText(["Ctrl", "+"]);
  await expect(recorder(page, "search.focusSearch")).toHaveClass(/modified/);
  await expect(resetButton(page, "search.focusSearch")).toBeVisible();
  expect(await storedOverrides(page)).toEqual({
    version: 1,
    shortcuts: { "search.focusSearch": { key: "+", modifiers: ["ctrl"] } },
  });
  expect(await toastTexts(page)).toEqual(["success: Shortcut saved"]);

  await page.locator(".app-nav").getByText("Search", { exact: true }).click();
  const path = page.locator(".path-input input");
  await path.focus();
  await page.keyboard.press("Alt+/");
  await expect(path).toBeFocused();
  await page.keyboard.press("Control+NumpadAdd");
  await expect(page.locator(".search-input input")).toBeFocused();
});

test("a conflict warns and saves; Escape cancels; Shift+1 records the digit", async ({ app, page }) => {
  await openCard(page, app);
  await record(page, "search.copy", "Control+x");
  await expect
    .poll(() => toastTexts(page))
    .toEqual(["warning: Conflict with: Cut", "success: Shortcut saved"]);
  await expect(recorder(page, "search.copy").locator("kbd")).toHaveText(["Ctrl", "X"]);
  await expect(recorder(page, "search.cut").locator("kbd")).toHaveText(["Ctrl", "X"]);

  await recorder(page, "global.escape").click();
  await page.keyboard.press("Escape");
  await expect(recorder(page, "global.escape").locator("kbd")).toHaveText(["Esc"]);
  await record(page, "quickLauncher.preview", "Shift+Digit1");
  await expect(recorder(page, "quickLauncher.preview").locator("kbd")).toHaveText(["Shift", "1"]);
});

test("Reset All asks first", async ({ app, page }) => {
  await recordToasts(page);
  const overrides = {
    "search.copy": { key: "x", modifiers: ["ctrl"] },
    "launcherPanel.nextGroup": { key: "n", modifiers: [] },
  };
  await app.open("/settings", {
    signedIn: true,
    storage: {
      ...SIGNED_IN.storage,
      keyboard_shortcuts: JSON.stringify({ version: 1, shortcuts: overrides }),
    },
  });
  await card(page).getByRole("button", { name: "Expand All" }).click();
  await expect(card(page).locator("[data-reset]")).toHaveCount(2);

  const resetAll = card(page).getByRole("button", { name: "Reset All" });
  await resetAll.click();
  await expect(question(page)).toContainText("All shortcuts reset to default");
  await question(page).getByRole("button", { name: "Cancel" }).click();
  await expect(question(page)).toBeHidden();
  await expect(card(page).locator("[data-reset]")).toHaveCount(2);

  await resetAll.click();
  await question(page).getByRole("button", { name: "Confirm" }).click();
  await expect(card(page).locator("[data-reset]")).toHaveCount(0);
  await expect(recorder(page, "search.copy").locator("kbd")).toHaveText(["Ctrl", "C"]);
  expect(await toastTexts(page)).toEqual(["success: All shortcuts reset to default"]);
  expect(await storedOverrides(page)).toEqual({ version: 1, shortcuts: {} });
});

test("the exported file imports back, also twice in a row", async ({ app, page }) => {
  await openCard(page, app);
  await record(page, "contentSearch.nextPage", "Alt+n");
  const downloading = page.waitForEvent("download");
  await card(page).getByRole("button", { name: "Export" }).click();
  const download = await downloading;
  expect(download.suggestedFilename()).toBe("keyboard-shortcuts.json");
  const text = await readFile(await download.path(), "utf8");
  expect(JSON.parse(text)).toEqual({
    version: 1,
    shortcuts: { "contentSearch.nextPage": { key: "n", modifiers: ["alt"] } },
  });
  expect((await toastTexts(page)).at(-1)).toBe("success: Shortcuts exported");

  await resetButton(page, "contentSearch.nextPage").click();
  await expect(resetButton(page, "contentSearch.nextPage")).toHaveCount(0);
  const file = { name: "keyboard-shortcuts.json", mimeType: "application/json", buffer: Buffer.from(text) };
  const picker = card(page).locator("[data-test=shortcuts-import-file]");
  for (let round = 1; round <= 2; round++) {
    await picker.setInputFiles(file);
    await expect
      .poll(async () => (await toastTexts(page)).filter((t) => t.endsWith("imported successfully")).length)
      .toBe(round);
    await expect(recorder(page, "contentSearch.nextPage").locator("kbd")).toHaveText(["Alt", "N"]);
  }
  expect(await storedOverrides(page)).toEqual(JSON.parse(text));
});

test("bad files are refused with the reason and change nothing", async ({ app, page }) => {
  await openCard(page, app);
  await record(page, "search.cut", "Alt+k");
  const picker = card(page).locator("[data-test=shortcuts-import-file]");
  const refusals: [string, string][] = [
    [JSON.stringify({ version: 2, shortcuts: {} }), "Incompatible version"],
    [
      JSON.stringify({ version: 1, shortcuts: { "search.copy": { key: "k", modifiers: ["Control"] } } }),
      "Invalid shortcut value for: search.copy",
    ],
    [JSON.stringify({ version: 1, shortcuts: [] }), "Invalid format"],
  ];
  for (const [text, reason] of refusals) {
    await picker.setInputFiles({ name: "bad.json", mimeType: "application/json", buffer: Buffer.from(text) });
    await expect
      .poll(async () => (await toastTexts(page)).at(-1))
      .toBe(`error: Failed to import shortcuts: ${reason}`);
  }
  await expect(card(page).locator("[data-reset]")).toHaveCount(1);
  await expect(recorder(page, "search.cut").locator("kbd")).toHaveText(["Alt", "K"]);
});

test("the filter searches descriptions and keeps the open panels", async ({ app, page }) => {
  await recordToasts(page);
  await app.open("/settings", SIGNED_IN);
  await expect(panelTitles(page)).toHaveText([
    "Global1",
    "Search View19",
    "Content Search15",
    "Quick Launcher18",
    "Launcher Panel11",
  ]);
  await panelTitles(page).nth(1).click();
  const filter = card(page).getByPlaceholder("Search shortcuts...");
  await filter.fill("LOCATE");
  await expect(panelTitles(page)).toHaveText([
    "Search View1",
    "Content Search1",
    "Quick Launcher1",
    "Launcher Panel1",
  ]);
  await filter.fill("ctrl");
  await expect(panelTitles(page)).toHaveCount(0);
  await filter.fill("");
  await expect(panelTitles(page)).toHaveCount(5);
  await expect(recorder(page, "search.copy")).toBeVisible();
  await expect(recorder(page, "contentSearch.copy")).toBeHidden();
});
