// The remote-server and mount cards and their dialogs with lists longer than the window: the
// dialogs keep their buttons in the window and scroll their list inside, the cards keep a bounded
// height and scroll their own list.
import type { Locator } from "@playwright/test";
import { expect, test } from "./support/fixtures";
import { card, dialog, holdMounts, holdRemotes, lastToast, openSettings } from "./support/server-cards";
import { recordToasts } from "./support/sign-in";

const WINDOW = { width: 1600, height: 900 };
test.use({ viewport: WINDOW });

const SERVERS = Array.from({ length: 50 }, (_, i) => `server-${String(i + 1).padStart(2, "0")}`);
const ROWS_ADDED = 12;

test.beforeEach(async ({ page, fake }) => {
  await recordToasts(page);
  holdRemotes(fake, SERVERS);
  holdMounts(fake, Object.fromEntries(SERVERS.slice(25).map((name) => [name, true])));
});

async function expectInsideWindow(element: Locator): Promise<void> {
  const box = (await element.boundingBox())!;
  expect(box.y).toBeGreaterThanOrEqual(0);
  expect(box.y + box.height).toBeLessThanOrEqual(WINDOW.height);
}

/** The list scrolls inside its box: it holds more than it shows. */
async function expectScrollsInside(list: Locator): Promise<void> {
  const { scrolls, overflow } = await list.evaluate((element) => ({
    scrolls: element.scrollHeight > element.clientHeight,
    overflow: getComputedStyle(element).overflowY,
  }));
  expect({ scrolls, overflow }).toEqual({ scrolls: true, overflow: "auto" });
}

const DIALOGS = [
  {
    name: "Delete Server",
    card: "remote-servers" as const,
    opener: "Delete Server",
    className: "remote-delete-dialog",
    list: ".server-tick-tree",
    addRows: false,
    emptyConfirm: "error: No servers selected",
  },
  {
    name: "Unmount",
    card: "mount-servers" as const,
    opener: "Unmount",
    className: "unmount-dialog",
    list: ".server-tick-tree",
    addRows: false,
    emptyConfirm: "error: No servers selected",
  },
  {
    name: "Mount",
    card: "mount-servers" as const,
    opener: "Mount",
    className: "mount-dialog",
    list: ".dialog-rows",
    addRows: true,
    emptyConfirm: "error: Please fill in all required fields",
  },
];

for (const entry of DIALOGS) {
  test(`the ${entry.name} dialog with a long list keeps Confirm and Cancel in the window`, async ({
    app,
    page,
  }) => {
    await openSettings(page, app);
    await card(page, entry.card).getByRole("button", { name: entry.opener, exact: true }).click();
    const opened = dialog(page, entry.className);
    await expect(opened).toBeVisible();
    if (entry.addRows) {
      for (let i = 0; i < ROWS_ADDED; i++) await opened.getByRole("button", { name: "Add Another" }).click();
      await expect(opened.locator("[data-row]")).toHaveCount(ROWS_ADDED + 1);
    }
    await expectScrollsInside(opened.locator(entry.list));
    await expectInsideWindow(opened.locator(".el-dialog__header"));
    await expectInsideWindow(opened.getByRole("button", { name: "Cancel" }));
    await expectInsideWindow(opened.getByRole("button", { name: "Confirm" }));
    if (entry.emptyConfirm) {
      await opened.getByRole("button", { name: "Confirm" }).click();
      await lastToast(page, entry.emptyConfirm);
    }
  });
}

test("the server cards keep a bounded height and scroll their own lists", async ({ app, page }) => {
  await openSettings(page, app);
  for (const name of ["remote-servers", "mount-servers"] as const) {
    await expect(card(page, name).locator(".servers-item").first()).toBeVisible();
    await expectScrollsInside(card(page, name).getByTestId("servers-list"));
    const box = (await card(page, name).boundingBox())!;
    expect(box.height).toBeLessThan(WINDOW.height * 0.75);
  }
});
