// The browser-test fixtures: every test gets a page with the host's bridge stubbed, its own fake
// Querrin server and a driver that opens the application against it. Specs import `test` and `expect`
// from here instead of from @playwright/test.
import { test as base, expect } from "@playwright/test";
import { startFakeServer, type FakeServer, type FakeServerOptions } from "../../fake-server/server";
import { AppDriver } from "./app-driver";
import { BridgeStub } from "./bridge-stub";
import { builtHarnessDir } from "../harness/harness-build";
import { servePreviewSite } from "../harness/preview-site";
import { STATIC_DIR } from "./paths";
import { startStaticServer, type StaticServer } from "./static-server";

interface TestFixtures {
  /** Options for this test's fake server (`test.use({ fakeOptions: {...} })`). */
  fakeOptions: FakeServerOptions;
  /** Whether the page gets `window.__QUERRIN_IPC__`; false tests a plain browser. */
  bridgeInstalled: boolean;
  fake: FakeServer;
  bridge: BridgeStub;
  app: AppDriver;
}

interface WorkerFixtures {
  staticServer: StaticServer;
  /** The test-only pages (built once per run by the global set-up), served for this worker. */
  harnessSite: HarnessSite;
}

export interface HarnessSite {
  /** "http://127.0.0.1:<port>"; the pages are at their paths under web/. */
  url: string;
  /** The build folder, for reading its manifest. */
  dir: string;
}

export const test = base.extend<TestFixtures, WorkerFixtures>({
  fakeOptions: [{}, { option: true }],
  bridgeInstalled: [true, { option: true }],
  staticServer: [
    async ({}, use) => {
      const server = await startStaticServer(STATIC_DIR);
      await use(server);
      await server.close();
    },
    { scope: "worker" },
  ],
  harnessSite: [
    async ({}, use) => {
      const dir = builtHarnessDir();
      const site = await servePreviewSite(dir);
      await use({ url: site.url, dir });
      await site.close();
    },
    { scope: "worker" },
  ],
  fake: async ({ fakeOptions }, use) => {
    const server = await startFakeServer(fakeOptions);
    await use(server);
    await server.close();
  },
  bridge: [
    async ({ context, bridgeInstalled }, use) => {
      const stub = new BridgeStub();
      if (bridgeInstalled) await stub.install(context);
      await use(stub);
    },
    // Installed before the test's first navigation even when the test never names it.
    { auto: true },
  ],
  app: async ({ page, staticServer, fake }, use) => {
    await use(new AppDriver(page, staticServer.url, fake));
  },
});

export { expect };
