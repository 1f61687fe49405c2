// axe-core over every view and every dialog, in both languages and in the light and dark themes: no
// critical or serious finding in the project's own markup (the component library's own findings are
// the allow-list's, each with its reason). A dialog is audited by itself: its page has its own test.
import type { Page } from "@playwright/test";
import { loginSettings } from "../fake-server/endpoints/login";
import { setLauncherGroups } from "../fake-server/endpoints/launcher-groups";
import { remoteServerState } from "../fake-server/endpoints/remote-servers";
import { setSyntheticSearch } from "../fake-server/endpoints/search";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { AUDIT_SCOPE, auditPage } from "./support/axe";
import { expect, test } from "./support/fixtures";

interface Screen {
  name: string;
  path: string;
  signedIn?: boolean;
  storage?: Record<string, string>;
  prepare?(fake: FakeServer): void;
  /** What must be drawn before the audit; for a dialog, opens it. */
  reach(page: Page): Promise<void>;
}

/** Waits for the dialog that was just opened and narrows the audit to it. */
const openDialog = async (page: Page) => {
  const dialog = page.locator(".el-dialog:visible, .el-message-box:visible").last();
  await expect(dialog).toBeVisible();
  await dialog.evaluate((element, attribute) => element.setAttribute(attribute, ""), AUDIT_SCOPE);
  // The audit reads colours: it waits until the dialog's opening animation has ended.
  await page.waitForFunction(() =>
    [...document.querySelectorAll(".el-overlay, .el-dialog")].every(
      (element) => element.getAnimations().length === 0,
    ),
  );
};
const view = (selector: string) => async (page: Page) => {
  await expect(page.locator(selector).first()).toBeVisible();
};
const hits = (fake: FakeServer) => setSyntheticSearch(fake.state, { total: 5 });
const withRemote = (fake: FakeServer) =>
  remoteServerState(fake.state).remotes.set("nas-01", {
    base_url: "https://nas:8443",
    protocol: 3,
  } as never);
const groups = (fake: FakeServer) =>
  setLauncherGroups(fake.state, DEFAULT_TOKEN, [
    { name: "Tools", items: ["C:\\Tools\\app.exe", "notepad.exe"] },
  ]);

const SCREENS: Screen[] = [
  {
    name: "the sign-in view",
    path: "/login",
    prepare: (fake) => (loginSettings(fake.state).agreement = null),
    reach: view(".login-card"),
  },
  {
    name: "the agreement",
    path: "/login",
    reach: async (page) => {
      await expect(page.locator(".agreement-dialog")).toBeVisible();
      await openDialog(page);
    },
  },
  {
    name: "the file search with hits",
    path: "/search",
    signedIn: true,
    prepare: hits,
    reach: async (page) => {
      await page.locator(".search-input input").fill("hit");
      await expect(page.locator(".el-table__row").first()).toBeVisible();
    },
  },
  {
    name: "the preset name dialog",
    path: "/search",
    signedIn: true,
    reach: async (page) => {
      await page.locator("[data-test=preset-button]").click();
      await page.locator("[data-test=preset-save]").click();
      await openDialog(page);
    },
  },
  {
    name: "the preset manager",
    path: "/search",
    signedIn: true,
    reach: async (page) => {
      await page.locator("[data-test=preset-button]").click();
      await page.locator("[data-test=preset-manage]").click();
      await openDialog(page);
    },
  },
  {
    name: "the content search",
    path: "/content-search",
    signedIn: true,
    reach: view("#content-search-input"),
  },
  {
    name: "the condition dialog",
    path: "/content-search",
    signedIn: true,
    storage: { contentSortByPref: "file" },
    reach: async (page) => {
      const contentView = page.getByTestId("content-search-view");
      await contentView.locator(".advanced-collapse .el-collapse-item__header").first().click();
      await page.getByTestId("configure-condition").click();
      await openDialog(page);
    },
  },
  { name: "the quick launcher", path: "/quick-launcher", signedIn: true, reach: view(".search-input input") },
  {
    name: "the launcher panel",
    path: "/launcher-panel",
    signedIn: true,
    prepare: groups,
    reach: view(".launcher-tile"),
  },
  {
    name: "the launcher item dialog",
    path: "/launcher-panel",
    signedIn: true,
    prepare: groups,
    reach: async (page) => {
      await page.locator(".add-item-button").click();
      await openDialog(page);
    },
  },
  {
    name: "the launcher group dialog",
    path: "/launcher-panel",
    signedIn: true,
    prepare: groups,
    reach: async (page) => {
      await page.locator(".edit-mode-button").click();
      await page.locator(".add-group-button").click();
      await openDialog(page);
    },
  },
  {
    name: "the settings",
    path: "/settings",
    signedIn: true,
    prepare: withRemote,
    reach: view(".hot-key-clear, [data-card=system-config]"),
  },
  {
    name: "the Add Server dialog",
    path: "/settings",
    signedIn: true,
    reach: async (page) => {
      await page.getByRole("button", { name: /^(Add Server|添加服务器)$/ }).click();
      await openDialog(page);
    },
  },
  {
    name: "the Delete Server dialog",
    path: "/settings",
    signedIn: true,
    prepare: withRemote,
    reach: async (page) => {
      await page.getByRole("button", { name: /^(Delete Server|删除服务器)$/ }).click();
      await openDialog(page);
    },
  },
  {
    name: "the Mount dialog",
    path: "/settings",
    signedIn: true,
    prepare: withRemote,
    reach: async (page) => {
      const mount = page.locator(
        "[data-card=mount-servers] .el-button--primary, .mount-card .el-button--primary",
      );
      await expect(mount.first()).toBeEnabled();
      await mount.first().click();
      await openDialog(page);
    },
  },
];

async function openScreen(app: AppDriver, page: Page, screen: Screen, storage: Record<string, string>) {
  await app.open(screen.path, { signedIn: screen.signedIn, storage });
  await screen.reach(page);
}

for (const locale of ["en", "zh"]) {
  for (const theme of ["light", "dark"]) {
    test.describe(`${locale}, ${theme}`, () => {
      for (const screen of SCREENS) {
        test(screen.name, async ({ app, page, fake }) => {
          screen.prepare?.(fake);
          await openScreen(app, page, screen, { locale, theme, ...screen.storage });
          expect(await auditPage(page)).toEqual([]);
        });
      }
    });
  }
}
