// The content rules card against the fake server: loading, editing the handler map and the rules
// (each rule in an embedded file search that searches as it is edited) and writing both lists.
// Before its lists are the server's (while its load waits behind the slower opening calls, and after
// a load that failed) nothing in the card can change or send them.
import type { Locator, Page } from "@playwright/test";
import { defaultCorpus } from "../fake-server/corpus";
import { setStoredRules, storedRules, type StoredRules } from "../fake-server/endpoints/content-rules";
import { RUN_MESSAGES, scriptWriteRun } from "../fake-server/endpoints/write-rules-progress";
import type { Behaviour } from "../fake-server/types";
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
  // A rule of a shape the client cannot read never loads, so the server's refusal is scripted.
  setStoredRules(fake.state, { rules: [DEFAULT_RULE], ext_handler_map: [] });
  fake.script("POST", "/api/write_rules", {
    status: 400,
    body: { error: "rule 1: kind must be an integer" },
  });
  await openCard(page, app);
  await rulesCard(page).getByRole("button", { name: "Update Content Rules" }).click();
  const dialog = progressDialog(page);
  await expect(dialog.getByTestId("write-progress-message")).toHaveText("rule 1: kind must be an integer");
  await expect(dialog.getByTestId("write-progress-bar")).toHaveAttribute("data-state", "exception");
  await waitForToast(page, "error: Error: rule 1: kind must be an integer");
  await dialog.getByTestId("write-progress-close").click();
  expect(storedRules(fake.state).rules).toEqual([DEFAULT_RULE]);
  expect(app.path()).toBe("/settings");
  expect((await app.storage()).access_token).toBeTruthy();
});

test.describe("before the lists are the server's", () => {
  const SERVER_RULES: StoredRules = {
    rules: [
      { ...DEFAULT_RULE, search_content: "*.pdf" },
      { ...DEFAULT_RULE, search_content: "*.docx" },
    ],
    ext_handler_map: [{ ext: "pdf", handler: "pdf_text" }],
  };
  const button = (card: Locator, name: string) => card.getByRole("button", { name, exact: true });
  const errors = async (page: Page) =>
    (await toasts(page)).filter((toast) => toast.type === "error").map((toast) => toast.text);

  test.beforeEach(({ fake }) => setStoredRules(fake.state, SERVER_RULES));

  /** Presses every button and field of the card but its reload at one moment, straight on the
   * elements (past the loading overlay); answers the labels of those that were not disabled. */
  function pressEverything(card: Locator): Promise<string[]> {
    return card.evaluate((root) => {
      const enabled: string[] = [];
      const controls = root.querySelectorAll<HTMLButtonElement | HTMLInputElement>(
        "button:not(.card-reload), input",
      );
      for (const control of controls) {
        if (!control.disabled) enabled.push(control.textContent?.trim() || control.name);
        control.dispatchEvent(new MouseEvent("click", { bubbles: true }));
      }
      return enabled;
    });
  }

  test("while the rules wait behind slow opening calls nothing can be sent, and the server's lists then come in whole", async ({
    app,
    page,
    fake,
  }) => {
    for (const path of ["/api/login_remote", "/api/mount", "/api/get_rules"]) {
      fake.script("GET", path, { delayMs: 1500, times: 1 });
    }
    await app.open("/settings", SIGNED_IN);
    const card = rulesCard(page);
    await expect(card.locator(".el-loading-mask")).toBeVisible();
    // Before the rules' own call has even gone out.
    expect(fake.log.of("GET", "/api/get_rules")).toHaveLength(0);
    expect(await pressEverything(card)).toEqual([]);
    await expect(page.getByTestId("rule-dialog")).toHaveCount(0);
    await expect(page.getByTestId("write-progress-dialog")).toHaveCount(0);

    await expect(card.locator(".el-loading-mask")).toBeHidden();
    await expect(card.getByTestId("rule-row")).toHaveCount(2);
    await expect(card.getByTestId("handler-row")).toHaveCount(1);
    expect(fake.log.of("POST", "/api/write_rules")).toEqual([]);

    // Now editable: the second rule edited alone, and the write keeps the first as the server had it.
    await card.getByTestId("rule-row").nth(1).getByRole("button", { name: "Configure" }).click();
    const dialog = page.getByTestId("rule-dialog");
    await expect(dialog.locator(".search-input input")).toHaveValue("*.docx");
    await dialog.locator(".search-input input").fill("*.xlsx");
    await dialog.getByTestId("rule-save").click();
    await expect(dialog).toBeHidden();
    await button(card, "Update Content Rules").click();
    await expect
      .poll(() => storedRules(fake.state).rules.map((rule) => rule.search_content))
      .toEqual(["*.pdf", "*.xlsx"]);
    expect(storedRules(fake.state).ext_handler_map).toEqual(SERVER_RULES.ext_handler_map);
  });

  const failures: { name: string; script: Behaviour; text: string }[] = [
    { name: "a refused status", script: { status: 500 }, text: "Failed to fetch content rules" },
    {
      name: "a reply that is not JSON",
      script: { body: "<html>oops" },
      text: "/api/get_rules: reply is not JSON",
    },
  ];
  for (const { name, script, text } of failures) {
    test(`after ${name} the card says so, stays locked, and a reload makes it editable`, async ({
      app,
      page,
      fake,
    }) => {
      fake.script("GET", "/api/get_rules", { ...script, times: 1 });
      await app.open("/settings", SIGNED_IN);
      const card = rulesCard(page);
      await expect.poll(() => errors(page)).toEqual([text]);
      await expect(card.locator(".el-loading-mask")).toBeHidden();
      expect(await pressEverything(card)).toEqual([]);
      await expect(card.getByTestId("rule-row")).toHaveCount(0);
      expect(fake.log.of("POST", "/api/write_rules")).toEqual([]);

      await button(card, "Reload").click();
      await expect(card.getByTestId("rule-row")).toHaveCount(2);
      await expect(button(card, "Reload")).toHaveCount(0);
      await button(card, "Add Extension Handler").click();
      await card.getByTestId("handler-row").nth(1).locator('input[name="handler-ext"]').fill("md");
      await button(card, "Update Content Rules").click();
      await expect
        .poll(() => storedRules(fake.state).ext_handler_map)
        .toEqual([...SERVER_RULES.ext_handler_map, { ext: "md", handler: "" }]);
      expect(storedRules(fake.state).rules).toEqual(SERVER_RULES.rules);
    });
  }
});
