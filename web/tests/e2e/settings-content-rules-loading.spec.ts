// The content rules card before its lists are the server's: while its load waits behind the slower
// opening calls, and after a load that failed, nothing in it can change or send the lists; a load
// that succeeds makes it editable, and a write then carries the server's lists with the user's edit.
import type { Locator, Page } from "@playwright/test";
import { setStoredRules, storedRules, type StoredRules } from "../fake-server/endpoints/content-rules";
import { scriptWriteRun } from "../fake-server/endpoints/write-rules-progress";
import type { Behaviour } from "../fake-server/types";
import { expect, test } from "./support/fixtures";
import { recordToasts, toasts } from "./support/sign-in";

const SIGNED_IN = { signedIn: true, storage: { locale: "en", ver: "3.2.1", remote_servers: "{}" } };
const RULE = {
  search_content: "*.pdf",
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
const SERVER_RULES: StoredRules = {
  rules: [RULE, { ...RULE, search_content: "*.docx" }],
  ext_handler_map: [{ ext: "pdf", handler: "pdf_text" }],
};

const rulesCard = (page: Page) => page.locator('[data-card="content-rules"]');
const button = (card: Locator, name: string) => card.getByRole("button", { name, exact: true });
const errors = async (page: Page) =>
  (await toasts(page)).filter((toast) => toast.type === "error").map((toast) => toast.text);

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

test.beforeEach(async ({ page, fake }) => {
  await recordToasts(page);
  scriptWriteRun(fake.state, { steps: 1, stepMs: 100 });
  setStoredRules(fake.state, SERVER_RULES);
});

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
