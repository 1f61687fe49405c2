// The port scan against blocks of neighbouring loopback ports: Querrin instances, non-services and
// held instances whose replies the test releases, so each batch ends when the test says so.
import type { Locator, Page } from "@playwright/test";
import { loginSettings } from "../fake-server/endpoints/login";
import {
  filler,
  startScanTargets,
  type ScanTarget,
  type ScanTargets,
  type TargetSpec,
} from "../fake-server/scan-targets";
import type { FakeServer } from "../fake-server/server";
import type { AppDriver } from "./support/app-driver";
import { expect, test as base } from "./support/fixtures";
import { closedPort, recordToasts, toasts } from "./support/sign-in";

const test = base.extend<{ scanTargets: (specs: TargetSpec[]) => Promise<ScanTargets> }>({
  scanTargets: async ({}, use) => {
    const started: ScanTargets[] = [];
    await use(async (specs) => {
      const targets = await startScanTargets(specs);
      started.push(targets);
      return targets;
    });
    await Promise.all(started.map((targets) => targets.close()));
  },
});

/** Long enough that a held reply is never given up on while a test looks at the dialog. */
const PATIENT_MS = 60000;

interface Opened {
  dialog: Locator;
  info: Locator;
  percent: Locator;
  rows: Locator;
}

function scanDialog(page: Page): Opened {
  const dialog = page.getByRole("dialog", { name: "Port Scan" });
  return {
    dialog,
    info: dialog.locator(".scan-info"),
    percent: dialog.locator(".el-progress-bar__innerText"),
    rows: dialog.locator(".result-row"),
  };
}

function scanConfig(targets: Pick<ScanTargets, "startPort" | "endPort">, timeout: number) {
  return JSON.stringify({ startPort: targets.startPort, endPort: targets.endPort, timeout });
}

/** Opens the sign-in view on a working server whose agreement is accepted, then presses Auto Detect. */
async function autoDetect(
  app: AppDriver,
  fake: FakeServer,
  targets: Pick<ScanTargets, "startPort" | "endPort">,
  timeout: number,
): Promise<Opened> {
  await recordToasts(app.page);
  await app.open("/login", {
    storage: {
      locale: "en",
      [`agreement_accepted_${fake.url}`]: "true",
      scan_config: scanConfig(targets, timeout),
    },
  });
  await app.page.getByRole("button", { name: "Auto Detect" }).click();
  const opened = scanDialog(app.page);
  await expect(opened.dialog).toBeVisible();
  return opened;
}

async function expectRows(rows: Locator, services: ScanTarget[]) {
  await expect(rows.locator(".service-url")).toHaveText(services.map((service) => service.url));
  await expect(rows.locator(".service-version")).toHaveText(services.map((service) => `v${service.version}`));
}

/**
 * Checks that a scan stayed put after its batch in flight landed: the page probes a port of the next
 * batch itself, and once that reply is back any probe the scan sent there on landing would have come
 * first.
 */
async function expectNoNextBatch(page: Page, nextBatchPort: ScanTarget) {
  await page.evaluate((url) => fetch(`${url}/api/ver`).then(() => undefined), nextBatchPort.url);
  expect(nextBatchPort.versionRequests).toBe(1);
}

test("finds two services in port order, preselects the first and reports progress and summary", async ({
  app,
  page,
  fake,
  scanTargets,
}) => {
  // Batch one: a service and the non-services that answer at once; batch two starts with a held one.
  const targets = await scanTargets([
    { querrin: "3.2.1" },
    "no-ver",
    "empty-ver",
    "html",
    "server-error",
    "no-cors",
    ...filler(94),
    { held: "2.9.0" },
    ...filler(9),
  ]);
  const first = targets.targets[0];
  const held = targets.targets[100];
  const { dialog, info, percent, rows } = await autoDetect(app, fake, targets, PATIENT_MS);

  await expect(page.getByRole("button", { name: "Detecting..." })).toBeDisabled();
  await expect(info).toHaveText("Scanning ports 100 of 110");
  await expect(percent).toHaveText("91%");
  await expect(dialog.locator(".found-count")).toHaveText("1 service(s) found");
  await expectRows(rows, [first]);
  await expect(rows.first()).toHaveClass(/is-checked/);
  await held.waitForRequests!(1);

  expect(held.release!()).toBe(true);
  await expect(info).toHaveText("Found 2 services");
  await expect(percent).toHaveText("100%");
  await expect(dialog.locator(".el-progress")).toHaveClass(/is-success/);
  await expect(dialog.locator(".found-count")).toHaveText("2 service(s) found");
  await expectRows(rows, [first, held]);
  await expect(rows.nth(0)).toHaveClass(/is-checked/);
  await expect(rows.nth(1)).not.toHaveClass(/is-checked/);
  await expect(page.getByRole("button", { name: "Auto Detect" })).toBeEnabled();
  // Every port was probed exactly once.
  expect(targets.targets.map((target) => target.versionRequests)).toEqual(targets.targets.map(() => 1));
});

test.describe("answers that are no Querrin server", () => {
  const nonServices: TargetSpec[] = [
    "not-found",
    "no-ver",
    "empty-ver",
    "html",
    "server-error",
    "no-cors",
    "stalled-body",
    "slow",
  ];

  test("are never listed, and a stalled body or slow reply cannot hold the batch", async ({
    app,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets([...nonServices, { querrin: "1.0.0" }]);
    const { info, rows } = await autoDetect(app, fake, targets, 1000);
    await expect(info).toHaveText("Found 1 service");
    await expectRows(rows, [targets.targets.at(-1)!]);
    expect(targets.targets.map((target) => target.versionRequests)).toEqual(targets.targets.map(() => 1));
  });

  test("leave the empty state when nothing else answers", async ({ app, fake, scanTargets }) => {
    const targets = await scanTargets(nonServices);
    const { dialog, info, rows } = await autoDetect(app, fake, targets, 1000);
    await expect(info).toHaveText("No Querrin services found");
    await expect(dialog.locator(".el-empty__description")).toHaveText("No Querrin services found");
    await expect(rows).toHaveCount(0);
    await expect(dialog.locator(".found-count")).toHaveCount(0);
    await expect(dialog.getByRole("button", { name: "Use Selected" })).toBeDisabled();
  });
});

test.describe("a scan in three batches", () => {
  // Batch one finds a service at once; batches two and three each wait on a held service.
  const layout: TargetSpec[] = [
    { querrin: "3.0.0" },
    ...filler(99),
    { held: "3.1.0" },
    ...filler(99),
    { held: "3.2.0" },
    ...filler(49),
  ];

  test("pauses between batches, keeps saying so, and resumes", async ({ app, page, fake, scanTargets }) => {
    const targets = await scanTargets(layout);
    const [first, second, third] = [0, 100, 200].map((index) => targets.targets[index]);
    const { dialog, info, percent, rows } = await autoDetect(app, fake, targets, PATIENT_MS);
    await expect(info).toHaveText("Scanning ports 100 of 250");
    await second.waitForRequests!(1);

    await dialog.getByRole("button", { name: "Pause" }).click();
    await expect(info).toHaveText("Scan paused");
    await expect(dialog.getByRole("button", { name: "Pause" })).toHaveCount(0);
    await expect(dialog.getByRole("button", { name: "New Scan" })).toBeDisabled();
    await expect(dialog.getByRole("button", { name: "Cancel" })).toBeEnabled();
    await expect(dialog.locator(".start-port input")).toBeDisabled();

    // The batch in flight lands, but the status line stays on the pause and no batch follows.
    second.release!();
    await expect(percent).toHaveText("80%");
    await expectRows(rows, [first, second]);
    await expectNoNextBatch(page, targets.targets[201]);
    await expect(info).toHaveText("Scan paused");
    expect(third.versionRequests).toBe(0);

    await dialog.getByRole("button", { name: "Resume" }).click();
    await expect(info).toHaveText("Resuming scan...");
    await third.waitForRequests!(1);
    await expect(dialog.getByRole("button", { name: "Pause" })).toBeVisible();
    third.release!();
    await expect(info).toHaveText("Found 3 services");
    await expectRows(rows, [first, second, third]);
    expect(JSON.parse((await app.storage()).scan_config).timeout).toBe(PATIENT_MS);
  });

  test("still completes when paused during the last batch", async ({ app, fake, scanTargets }) => {
    const targets = await scanTargets(layout.slice(0, 101));
    const last = targets.targets[100];
    const { dialog, info } = await autoDetect(app, fake, targets, PATIENT_MS);
    await last.waitForRequests!(1);
    await dialog.getByRole("button", { name: "Pause" }).click();
    await expect(info).toHaveText("Scan paused");
    last.release!();
    await expect(info).toHaveText("Found 2 services");
    await expect(dialog.getByRole("button", { name: "New Scan" })).toBeEnabled();
    await expect(dialog.getByRole("button", { name: "Resume" })).toHaveCount(0);
  });

  test("stops after the batch in flight when cancelled and never writes a summary", async ({
    app,
    page,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets(layout);
    const [first, second, third] = [0, 100, 200].map((index) => targets.targets[index]);
    const { dialog, info, percent, rows } = await autoDetect(app, fake, targets, PATIENT_MS);
    await second.waitForRequests!(1);
    await expect(info).toHaveText("Scanning ports 100 of 250");

    await dialog.getByRole("button", { name: "Cancel" }).click();
    await expect(info).toHaveText("Scan cancelled");
    await expect(dialog.locator(".el-progress")).toHaveClass(/is-exception/);
    await expect(dialog.getByRole("button", { name: "Cancel" })).toBeDisabled();
    await expect(dialog.getByRole("button", { name: "New Scan" })).toBeEnabled();

    second.release!();
    await expect(percent).toHaveText("80%");
    await expectRows(rows, [first, second]);
    await expectNoNextBatch(page, targets.targets[201]);
    await expect(info).toHaveText("Scan cancelled");
    expect(third.versionRequests).toBe(0);
  });
});

test.describe("one scan never mixes with another", () => {
  const layout: TargetSpec[] = [{ querrin: "1.0.0" }, ...filler(99), { held: "2.0.0" }, ...filler(9)];

  test("a new scan right after a cancel gets none of the old scan's late results", async ({
    app,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets(layout);
    const [first, held] = [targets.targets[0], targets.targets[100]];
    const { dialog, info, rows } = await autoDetect(app, fake, targets, PATIENT_MS);
    await held.waitForRequests!(1);
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await dialog.getByRole("button", { name: "New Scan" }).click();
    await held.waitForRequests!(2);
    await expect(info).toHaveText("Scanning ports 100 of 110");

    // The old scan's reply comes first; only the new scan's own reply may count.
    expect(held.release!()).toBe(true);
    expect(held.release!()).toBe(true);
    await expect(info).toHaveText("Found 2 services");
    await expectRows(rows, [first, held]);
    // The cancelled scan's count tag fades out for a moment beside the new one.
    await expect(dialog.locator(".found-count")).toHaveCount(1);
    await expect(dialog.locator(".found-count")).toHaveText("2 service(s) found");
  });

  test("closing the dialog during a scan ends it; Auto Detect starts afresh", async ({
    app,
    page,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets(layout);
    const [first, held] = [targets.targets[0], targets.targets[100]];
    const { dialog, info, rows } = await autoDetect(app, fake, targets, PATIENT_MS);
    await held.waitForRequests!(1);
    await dialog.getByRole("button", { name: "Close this dialog" }).click();
    await expect(dialog).toBeHidden();
    const autoDetectButton = page.getByRole("button", { name: "Auto Detect" });
    await expect(autoDetectButton).toBeEnabled();
    held.release!();

    await autoDetectButton.click();
    await expect(dialog).toBeVisible();
    await held.waitForRequests!(2);
    await expect(info).toHaveText("Scanning ports 100 of 110");
    await expectRows(rows, [first]);
    expect(first.versionRequests).toBe(2);
    held.release!();
    await expect(info).toHaveText("Found 2 services");
    await expectRows(rows, [first, held]);
  });
});

test.describe("Use Selected", () => {
  test("stores the chosen server and asks for its version and agreement", async ({
    app,
    page,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets([{ querrin: "3.2.1" }, "not-found", { querrin: "2.0.0" }]);
    const chosen = targets.targets[2];
    loginSettings(chosen.fake!.state).agreement = "<p>Second server terms</p>";
    const { dialog, info, rows } = await autoDetect(app, fake, targets, 2000);
    await expect(info).toHaveText("Found 2 services");
    await rows.nth(1).click();
    await expect(rows.nth(1)).toHaveClass(/is-checked/);
    await dialog.getByRole("button", { name: "Use Selected" }).click();

    await expect(dialog).toBeHidden();
    const agreement = page.getByRole("dialog", { name: "User Agreement" });
    await expect(agreement.locator(".agreement-content")).toHaveText("Second server terms");
    await expect(page.getByPlaceholder("Enter API base URL (e.g. http://localhost:80)")).toHaveValue(
      chosen.url,
    );
    const stored = await app.storage();
    expect(stored.apiBaseUrl).toBe(chosen.url);
    expect(stored.ver).toBe("2.0.0");
    expect(await toasts(page)).toContainEqual({ type: "success", text: `Found service at: ${chosen.url}` });
    const calls = chosen.fake!.log.all().map((entry) => `${entry.method} ${entry.path}`);
    // The probe, then the version fetch, then the agreement.
    expect(calls).toEqual(["GET /api/ver", "GET /api/ver", "GET /api/agreement"]);
    expect(targets.targets[0].fake!.log.all().map((entry) => entry.path)).toEqual(["/api/ver"]);

    await agreement.getByRole("button", { name: "Agree and Continue" }).click();
    expect((await app.storage())[`agreement_accepted_${chosen.url}`]).toBe("true");
  });

  test("during a scan ends it as Cancel does and applies the choice", async ({
    app,
    page,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets([{ querrin: "1.0.0" }, ...filler(99), { held: "2.0.0" }]);
    const [first, held] = [targets.targets[0], targets.targets[100]];
    loginSettings(first.fake!.state).agreement = null;
    const { dialog } = await autoDetect(app, fake, targets, PATIENT_MS);
    await held.waitForRequests!(1);
    await dialog.getByRole("button", { name: "Use Selected" }).click();
    await expect(dialog).toBeHidden();
    await expect(page.getByRole("button", { name: "Auto Detect" })).toBeEnabled();
    expect((await app.storage()).apiBaseUrl).toBe(first.url);
    held.release!();
    await page.getByRole("button", { name: "Auto Detect" }).click();
    await expect(scanDialog(page).info).toHaveText("Scanning ports 100 of 101");
  });
});

test.describe("scan settings", () => {
  test("a silent stored server starts the scan by itself", async ({ app, page, scanTargets }) => {
    const targets = await scanTargets([{ querrin: "4.0.0" }, "html"]);
    await recordToasts(page);
    await app.open("/login", {
      baseUrl: `http://127.0.0.1:${await closedPort()}`,
      storage: { locale: "en", scan_config: scanConfig(targets, 1000) },
    });
    const { info, rows } = scanDialog(page);
    await expect(info).toHaveText("Found 1 service");
    await expectRows(rows, [targets.targets[0]]);
    expect(targets.targets[0].fake!.log.all().some((entry) => entry.path === "/api/agreement")).toBe(false);
  });

  test("an empty range completes at once and an edited range is saved and used next", async ({
    app,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets([{ querrin: "5.0.0" }]);
    const { dialog, info, percent } = await autoDetect(
      app,
      fake,
      { startPort: targets.startPort + 1, endPort: targets.startPort },
      1000,
    );
    await expect(info).toHaveText("No Querrin services found");
    await expect(percent).toHaveText("0%");
    const startField = dialog.locator(".start-port input");
    await startField.fill(String(targets.startPort));
    await startField.press("Enter");
    await expect
      .poll(async () => JSON.parse((await app.storage()).scan_config))
      .toEqual({ startPort: targets.startPort, endPort: targets.startPort, timeout: 1000 });
    await dialog.getByRole("button", { name: "New Scan" }).click();
    await expect(info).toHaveText("Found 1 service");
    await expect(percent).toHaveText("100%");
  });

  test("a stored time-out of zero gives up on every probe of the scan, and is kept", async ({
    app,
    fake,
    scanTargets,
  }) => {
    const targets = await scanTargets([{ querrin: "5.0.0" }]);
    // The stored server's own probe waits its own minimum, so only the scan is affected.
    const { info } = await autoDetect(app, fake, targets, 0);
    await expect(info).toHaveText("No Querrin services found");
    expect(targets.targets[0].versionRequests).toBe(0);
    expect(JSON.parse((await app.storage()).scan_config).timeout).toBe(0);
  });
});
