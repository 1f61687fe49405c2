// axe-core over every view and every dialog, in both languages and in the light and dark themes: no
// critical or serious finding in the project's own markup (the component library's own findings are
// the allow-list's, each with its reason). A dialog is audited by itself: its page has its own test.
import type { Page } from "@playwright/test";
import { loginSettings } from "../fake-server/endpoints/login";
import { setLauncherGroups } from "../fake-server/endpoints/launcher-groups";
import { remoteServerState } from "../fake-server/endpoints/remote-servers";
import { addServedFile } from "../fake-server/endpoints/preview-files";
import { setSyntheticSearch, syntheticRow } from "../fake-server/endpoints/search";
import { scriptWriteRun } from "../fake-server/endpoints/write-rules-progress";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { AUDIT_SCOPE, auditPage } from "./support/axe";
import { expect, test } from "./support/fixtures";
import en from "../../src/locales/en";
import zh from "../../src/locales/zh";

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

/** A dialog of a page that several share: opened, audited, then closed again for the next. */
interface DialogStep {
  name: string;
  open(page: Page, texts: typeof en): Promise<void>;
  /** Leaves the page as it was before `open`; the last step of a page may leave it open. */
  close?(page: Page): Promise<void>;
}

/** One signed-in page per language and theme, whose dialogs are opened one after the other. */
interface SharedPage {
  name: string;
  path: string;
  signedIn?: boolean;
  storage?(fake: FakeServer): Record<string, string>;
  prepare?(fake: FakeServer): void;
  ready(page: Page): Promise<void>;
  dialogs: DialogStep[];
}

const PRESETS = JSON.stringify([
  { id: "p1", name: "Mine", pageType: "search", createdAt: 1, updatedAt: 1, params: { search_content: "x" } },
]);
const CLASHING_IMPORT = JSON.stringify({
  presets: [{ id: "f1", name: "Mine", pageType: "search", createdAt: 2, updatedAt: 2, params: {} }],
});

const dialogClosed = async (page: Page) => {
  await expect(page.locator(".el-dialog:visible, .el-message-box:visible")).toHaveCount(0);
};
const pressEscape = async (page: Page) => {
  await page.keyboard.press("Escape");
  await dialogClosed(page);
};
const declineQuestion = async (page: Page) => {
  await page.locator(".el-message-box:visible .el-message-box__btns .el-button").first().click();
  await dialogClosed(page);
};
/** Opens the menu of the first preset row and picks its `index`th entry. */
const presetMenuEntry = async (page: Page, index: number) => {
  await page.locator("[data-test=preset-button]").click();
  await page.locator("[data-test=preset-more]").click();
  await page.locator(".el-dropdown-menu__item").filter({ visible: true }).nth(index).click();
};
const previewOf = (row: number, shown: string) => async (page: Page) => {
  await page.locator(".el-table__row", { hasText: syntheticRow(row).name }).click();
  await page.keyboard.press("Space");
  await expect(page.locator(".file-preview-dialog .preview-content")).toContainText(shown);
};

const SHARED_PAGES: SharedPage[] = [
  {
    name: "the presets' dialogs",
    path: "/search",
    signedIn: true,
    storage: () => ({ search_presets: PRESETS }),
    ready: view(".search-input input"),
    dialogs: [
      { name: "the preset Rename dialog", open: (page) => presetMenuEntry(page, 2), close: pressEscape },
      {
        name: "the preset delete question",
        open: (page) => presetMenuEntry(page, 3),
        close: declineQuestion,
      },
      {
        name: "the preset import conflict dialog",
        open: async (page) => {
          await page.locator("[data-test=preset-button]").click();
          await page.locator("[data-test=preset-manage]").click();
          await page.locator("[data-test=preset-import-file]").setInputFiles({
            name: "presets.json",
            mimeType: "application/json",
            buffer: Buffer.from(CLASHING_IMPORT),
          });
          await expect(page.locator("[data-test=preset-conflict-message]")).toBeVisible();
        },
      },
    ],
  },
  {
    name: "the file preview",
    path: "/search",
    signedIn: true,
    prepare: (fake) => {
      hits(fake);
      const row = syntheticRow(0);
      addServedFile(fake.state, row.full_path, "Quarterly figures\n", {
        serverName: row.server_name,
        contentType: "text/plain",
      });
    },
    ready: async (page) => {
      await page.locator(".search-input input").fill("hit");
      await expect(page.locator(".el-table__row").first()).toBeVisible();
    },
    dialogs: [
      { name: "the preview of a text file", open: previewOf(0, "Quarterly figures"), close: pressEscape },
      // The file is not on the server: the preview's failure notice with its download offer.
      { name: "the preview's failure notice", open: previewOf(1, ""), close: pressEscape },
    ],
  },
  {
    name: "the settings' dialogs",
    path: "/settings",
    signedIn: true,
    // A run that goes on for the whole test: its dialog is the last one opened.
    prepare: (fake) => scriptWriteRun(fake.state, { stepMs: 60_000, steps: 2, totalFiles: 12345 }),
    ready: async (page) => {
      await expect(page.locator('[data-card="content-rules"] .el-loading-mask')).toBeHidden();
    },
    dialogs: [
      {
        name: "the rule editor",
        open: async (page) => {
          await page.locator('[data-card="content-rules"] .rules-add').last().click();
          await expect(page.getByTestId("rule-dialog").locator(".search-input input")).toBeVisible();
        },
        close: async (page) => {
          await page.getByTestId("rule-cancel").click();
          await dialogClosed(page);
        },
      },
      {
        name: "the restart question",
        open: (page, texts) =>
          page
            .locator("[data-card=management]")
            .getByRole("button", { name: texts.settings.restart, exact: true })
            .click(),
        close: declineQuestion,
      },
      {
        name: "the question before all shortcuts are reset",
        open: (page, texts) =>
          page
            .locator("[data-card=keyboard-shortcuts]")
            .getByRole("button", { name: texts.settings.resetAllShortcuts, exact: true })
            .click(),
        close: declineQuestion,
      },
      {
        name: "the write-progress dialog",
        open: async (page) => {
          await page.locator('[data-card="content-rules"] .rules-update').click();
          await expect(page.getByTestId("write-progress-started")).toBeVisible();
        },
      },
    ],
  },
  {
    name: "the port-scan dialog",
    path: "/login",
    // The scan covers the fake server's port alone: one server found, then the scan is over.
    storage: (fake) => {
      const port = Number(new URL(fake.url).port);
      return {
        [`agreement_accepted_${fake.url}`]: "true",
        scan_config: JSON.stringify({ startPort: port, endPort: port, timeout: 5000 }),
      };
    },
    ready: view(".login-card"),
    dialogs: [
      {
        name: "the port-scan dialog",
        open: async (page, texts) => {
          await page.getByRole("button", { name: texts.login.autoDetectPort }).click();
          await expect(page.locator(".el-dialog:visible .result-row")).toHaveCount(1);
        },
      },
    ],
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
      for (const shared of SHARED_PAGES) {
        test(shared.name, async ({ app, page, fake }) => {
          // One full audit per dialog, in one test: up to four of them take a view test's time
          // several times over on a busy machine.
          test.slow();
          shared.prepare?.(fake);
          const storage = { locale, theme, ...shared.storage?.(fake) };
          await app.open(shared.path, { signedIn: shared.signedIn, storage });
          await shared.ready(page);
          for (const step of shared.dialogs) {
            await test.step(step.name, async () => {
              await step.open(page, locale === "en" ? en : zh);
              await openDialog(page);
              expect.soft(await auditPage(page), step.name).toEqual([]);
              await page
                .locator(`[${AUDIT_SCOPE}]`)
                .evaluate((e, name) => e.removeAttribute(name), AUDIT_SCOPE);
              await step.close?.(page);
            });
          }
        });
      }
    });
  }
}
