// The content rules card against the fake server: loading, editing the handler map and the rules
// (each rule in an embedded file search that searches as it is edited) and writing both lists.
import type { Page } from "@playwright/test";
import { defaultCorpus } from "../fake-server/corpus";
import { setStoredRules, storedRules } from "../fake-server/endpoints/content-rules";
import { RUN_MESSAGES, scriptWriteRun } from "../fake-server/endpoints/write-rules-progress";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const SIGNED_IN = { signedIn: true, storage: { locale: "en", ver: "3.2.1", remote_servers: "{}" } };

const DEFAULT_RULE = {
  search_content: "*",
  mode: "wildcard",
  case_sensitive: false,
  search_by: "name",
  sort_by: "modified",
  sort_asc: true,
  content_plugin: [""],
  kind: 2,
  path: "",
  path_mode: "wildcard",
  start: 0,
  end: 9,
};
/** A stored rule whose text was rewritten when it was saved. */
const STORED_RULE = { ...DEFAULT_RULE, search_content: "report<and>2024", kind: 0, sort_asc: false };

const rulesCard = (page: Page) => page.locator('[data-card="content-rules"]');
const ruleDialog = (page: Page) => page.getByTestId("rule-dialog");
const progressDialog = (page: Page) => page.getByTestId("write-progress-dialog");

async function openCard(page: Page, app: { open: (p: string, o: object) => Promise<void> }) {
  await app.open("/settings", SIGNED_IN);
  await expect(rulesCard(page).locator(".el-loading-mask")).toBeHidden();
  await expect(page.locator('[data-card="system-config"] .el-loading-mask')).toBeHidden();
}

async function waitForToast(page: Page, text: string) {
  await expect
    .poll(async () => (await toasts(page)).map((toast) => `${toast.type}: ${toast.text}`))
    .toContain(text);
}

async function updateAndFinish(page: Page) {
  await rulesCard(page).getByRole("button", { name: "Update Content Rules" }).click();
  await expect(progressDialog(page).getByTestId("write-progress-message")).toHaveText(RUN_MESSAGES.done);
  await expect(progressDialog(page).getByTestId("write-progress-bar")).toHaveAttribute(
    "data-state",
    "success",
  );
  await progressDialog(page).getByTestId("write-progress-close").click();
  await expect(progressDialog(page)).toBeHidden();
}

// The rule editor searches the shared corpus at once: build it and the rules' default order once per
// worker, before the tests, rather than inside the first test that opens an editor.
test.beforeAll(() => {
  defaultCorpus().sorted("modified", true);
});

test.beforeEach(async ({ page, fake }) => {
  await recordToasts(page);
  // These tests are about the lists: the write run ends at the first poll after the write.
  scriptWriteRun(fake.state, { steps: 1, stepMs: 100 });
});

test("shows the server's lists; handlers and rules edited in the card are written whole", async ({
  app,
  page,
  fake,
}) => {
  setStoredRules(fake.state, {
    rules: [STORED_RULE, { ...DEFAULT_RULE, search_content: "*.pdf" }],
    ext_handler_map: [
      { ext: "pdf", handler: "pdf_text" },
      { ext: "docx", handler: "office" },
    ],
  });
  await openCard(page, app);
  const card = rulesCard(page);
  const handlers = card.getByTestId("handler-row");
  await expect(handlers).toHaveCount(2);
  await expect(handlers.nth(1).locator('input[name="handler-name"]')).toHaveValue("office");
  await expect(card.getByTestId("rule-row").locator(".rule-title")).toHaveText(["Rule 1", "Rule 2"]);

  await handlers.nth(0).getByRole("button", { name: "Delete" }).click();
  await card.getByRole("button", { name: "Add Extension Handler" }).click();
  await expect(handlers).toHaveCount(2);
  await expect(handlers.nth(1).locator('input[name="handler-ext"]')).toHaveAttribute(
    "placeholder",
    "Extension",
  );
  await expect(handlers.nth(1).locator('input[name="handler-name"]')).toHaveAttribute(
    "placeholder",
    "Handler",
  );
  await handlers.nth(1).locator('input[name="handler-ext"]').fill("md");
  await handlers.nth(1).locator('input[name="handler-name"]').fill("plain text");
  await card.getByTestId("rule-row").nth(0).getByRole("button", { name: "Delete" }).click();
  await expect(card.getByTestId("rule-row").locator(".rule-title")).toHaveText(["Rule 1"]);
  // With every rule deleted the write sends an empty list.
  await card.getByTestId("rule-row").nth(0).getByRole("button", { name: "Delete" }).click();
  await expect(card.getByTestId("rule-row")).toHaveCount(0);

  await updateAndFinish(page);
  expect(storedRules(fake.state)).toEqual({
    rules: [],
    ext_handler_map: [
      { ext: "docx", handler: "office" },
      { ext: "md", handler: "plain text" },
    ],
  });
  const [write] = fake.log.of("POST", "/api/write_rules");
  expect(write.headers["content-type"]).toBe("application/json");
});

test("a rule added and cancelled stays in the list with its defaults", async ({ app, page, fake }) => {
  await openCard(page, app);
  const card = rulesCard(page);
  await card.getByRole("button", { name: "Add Rule" }).click();
  await expect(page.getByRole("dialog", { name: "Configure Rule 1" })).toBeVisible();
  await ruleDialog(page).getByTestId("rule-cancel").click();
  await expect(ruleDialog(page)).toBeHidden();
  await expect(card.getByTestId("rule-row")).toHaveCount(1);
  await updateAndFinish(page);
  expect(storedRules(fake.state).rules).toEqual([DEFAULT_RULE]);
});

test("a new rule is configured in the embedded file search, which searches as it is edited", async ({
  app,
  page,
  fake,
}) => {
  await openCard(page, app);
  await rulesCard(page).getByRole("button", { name: "Add Rule" }).click();
  const dialog = ruleDialog(page);
  await expect(dialog.locator(".search-input input")).toHaveValue("*");
  await dialog.locator(".search-input input").fill("*.pdf");
  await expect
    .poll(() => fake.log.of("POST", "/api/search").some((r) => r.rawBody.includes('"*.pdf"')))
    .toBe(true);
  const rows = dialog.locator(".el-table__body tr.el-table__row");
  await expect
    .poll(async () => {
      const shown = await rows.allInnerTexts();
      return shown.length > 0 && shown.every((row) => row.toLowerCase().includes(".pdf"));
    })
    .toBe(true);
  await dialog.getByTestId("rule-save").click();
  await expect(dialog).toBeHidden();
  await waitForToast(page, "success: Rule configuration saved");

  await updateAndFinish(page);
  // An empty path is not sent.
  expect(storedRules(fake.state).rules).toEqual([
    { ...DEFAULT_RULE, search_content: "*.pdf", path: undefined, path_mode: undefined, ext: [] },
  ]);
});

test("a stored rule saved unchanged keeps its text; Escape closes the editor and keeps the preferences", async ({
  app,
  page,
  fake,
}) => {
  setStoredRules(fake.state, { rules: [STORED_RULE], ext_handler_map: [] });
  await openCard(page, app);
  const card = rulesCard(page);
  const dialog = ruleDialog(page);
  // Its text was rewritten when it was saved: it is not rewritten again.
  await card.getByTestId("rule-row").nth(0).getByRole("button", { name: "Configure" }).click();
  await expect(page.getByRole("dialog", { name: "Configure Rule 1" })).toBeVisible();
  await expect(dialog.locator(".search-input input")).toHaveValue("report<and>2024");
  await dialog.getByTestId("rule-save").click();
  await expect(dialog).toBeHidden();

  await card.getByTestId("rule-row").nth(0).getByRole("button", { name: "Configure" }).click();
  await expect(dialog.locator(".search-input input")).toHaveValue("report<and>2024");
  // Search history is written a moment after each search and is not a preference.
  const preferences = async () => {
    const stored = await app.storage();
    delete stored.search_history_file;
    return stored;
  };
  const before = await preferences();
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();
  expect(await preferences()).toEqual(before);

  await updateAndFinish(page);
  expect(storedRules(fake.state).rules).toEqual([{ ...STORED_RULE, path: undefined, path_mode: undefined }]);
});

test("a failed load shows its toast and an empty card", async ({ app, page, fake }) => {
  fake.script("GET", "/api/get_rules", { status: 500 });
  await app.open("/settings", SIGNED_IN);
  await waitForToast(page, "error: Failed to fetch content rules");
  await expect(rulesCard(page).getByTestId("rule-row")).toHaveCount(0);
  await expect(rulesCard(page).getByTestId("handler-row")).toHaveCount(0);
});

test("a rule the server cannot read: its error text in the dialog and a toast, still signed in", async ({
  app,
  page,
  fake,
}) => {
  setStoredRules(fake.state, { rules: [{ ...DEFAULT_RULE, kind: "files" }], ext_handler_map: [] });
  await openCard(page, app);
  await rulesCard(page).getByRole("button", { name: "Update Content Rules" }).click();
  const dialog = progressDialog(page);
  await expect(dialog.getByTestId("write-progress-message")).toHaveText("rule 1: kind must be an integer");
  await expect(dialog.getByTestId("write-progress-bar")).toHaveAttribute("data-state", "exception");
  await waitForToast(page, "error: Error: rule 1: kind must be an integer");
  await dialog.getByTestId("write-progress-close").click();
  expect(storedRules(fake.state).rules).toEqual([{ ...DEFAULT_RULE, kind: "files" }]);
  expect(app.path()).toBe("/settings");
  expect((await app.storage()).access_token).toBeTruthy();
});
