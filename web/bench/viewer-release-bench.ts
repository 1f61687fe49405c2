// What each viewer kind keeps after its preview has closed, in headless Chromium against the fake
// server: per kind, a fresh page previews one file, draws it and closes it with Escape, `--cycles`
// times after two warm-up cycles (the first brings the viewer's code and the dialog). Before and
// after the cycles the page's garbage is collected and the bench reads, through the DevTools
// protocol, the JavaScript heap in use, the engine's counts of documents, frames, nodes and event
// listeners, the live objects of a few classes (found in the heap, detached ones included; their
// prototype objects count too), the window's and document's listeners, the object URLs not revoked,
// the font faces in the page, the workers still running and the media elements still holding data. Printed: each figure's
// change per cycle, and its value at the end, per kind.
// Options: --cycles N (default 20), --static DIR (a front end built already), --only KIND[,KIND].
import { rmSync } from "node:fs";
import type { CDPSession, Page } from "@playwright/test";
import { addServedFile, PREVIEW_FOLDER, servedFileRows } from "../tests/fake-server/endpoints/preview-files";
import { DEFAULT_TOKEN, startFakeServer } from "../tests/fake-server/server";
import { startStaticServer } from "../tests/e2e/support/static-server";
import { buildFrontEnd, launchChromium, option } from "./bench-support";

const KINDS: Record<string, string> = {
  text: "notes.txt",
  image: "photo.png",
  pdf: "report.pdf",
  word: "report.docx",
  workbook: "budget.xlsx",
  presentation: "slides.pptx",
  video: "clip.webm",
  markdown: "README.md",
};

const TEXT = Array.from({ length: 2000 }, (_, n) => `line ${n} of a plain text file\n`).join("");
const MARKDOWN = Array.from(
  { length: 40 },
  (_, n) =>
    `## Part ${n}\n\nA paragraph with *emphasis*, \`code\` and a [link](https://example.com/${n}).\n\n- one\n- two\n`,
).join("\n");

/** Classes whose live instances are counted in the heap after a collection. */
const CLASSES = ["Document", "HTMLIFrameElement", "HTMLCanvasElement", "HTMLMediaElement", "Worker"];

const READY = `(() => {
  const content = document.querySelector('.file-preview-dialog .preview-content');
  if (!content || content.offsetParent === null) return false;
  const mask = content.querySelector(':scope > .el-loading-mask');
  if (mask && mask.style.display !== 'none') return false;
  return content.querySelector('.error-notice') ? 'error' : true;
})()`;

type Figures = Record<string, number>;

async function liveInstances(cdp: CDPSession, className: string): Promise<number> {
  const { result: prototype } = await cdp.send("Runtime.evaluate", { expression: `${className}.prototype` });
  const { objects } = await cdp.send("Runtime.queryObjects", { prototypeObjectId: prototype.objectId! });
  const { result } = await cdp.send("Runtime.callFunctionOn", {
    objectId: objects.objectId!,
    functionDeclaration: "function () { return this.length; }",
    returnByValue: true,
  });
  await cdp.send("Runtime.releaseObjectGroup", { objectGroup: "" }).catch(() => undefined);
  return result.value as number;
}

async function mediaHoldingData(cdp: CDPSession): Promise<number> {
  const { result: prototype } = await cdp.send("Runtime.evaluate", {
    expression: "HTMLMediaElement.prototype",
  });
  const { objects } = await cdp.send("Runtime.queryObjects", { prototypeObjectId: prototype.objectId! });
  const { result } = await cdp.send("Runtime.callFunctionOn", {
    objectId: objects.objectId!,
    // Prototype objects of the media classes are found too; only elements have a ready state.
    functionDeclaration:
      "function () { return this.filter((m) => { try { return m.readyState > 0; } catch { return false; } }).length; }",
    returnByValue: true,
  });
  return result.value as number;
}

async function figures(page: Page, cdp: CDPSession, liveWorkers: () => number): Promise<Figures> {
  for (let pass = 0; pass < 3; pass++) await cdp.send("HeapProfiler.collectGarbage");
  const { metrics } = await cdp.send("Performance.getMetrics");
  const metric = (name: string) => metrics.find((entry) => entry.name === name)?.value ?? 0;
  const probe = (await page.evaluate("window.__releaseProbe.counts()")) as Figures;
  const out: Figures = {
    heapMB: metric("JSHeapUsedSize") / 1e6,
    documents: metric("Documents"),
    frames: metric("Frames"),
    nodes: metric("Nodes"),
    listeners: metric("JSEventListeners"),
    ...probe,
    workers: liveWorkers(),
    mediaHoldingData: await mediaHoldingData(cdp),
  };
  for (const name of CLASSES) out[`live ${name}`] = await liveInstances(cdp, name);
  return out;
}

// Counts what the page adds to its window and document and does not take back, and the object
// URLs it has not revoked.
const PROBE = () => {
  const held = (target: EventTarget) => {
    const listeners = new Set<string>();
    const keys = new WeakMap<object, number>();
    let next = 0;
    const key = (type: string, listener: unknown, options: unknown) => {
      const capture = typeof options === "boolean" ? options : !!(options as { capture?: boolean })?.capture;
      if (!keys.has(listener as object)) keys.set(listener as object, next++);
      return `${type} ${keys.get(listener as object)} ${capture}`;
    };
    const add = target.addEventListener;
    const remove = target.removeEventListener;
    target.addEventListener = function (
      this: EventTarget,
      type: string,
      listener: unknown,
      options?: unknown,
    ) {
      if (listener) listeners.add(key(type, listener, options));
      return add.call(this, type, listener as EventListener, options as boolean);
    } as typeof add;
    target.removeEventListener = function (
      this: EventTarget,
      type: string,
      listener: unknown,
      options?: unknown,
    ) {
      if (listener) listeners.delete(key(type, listener, options));
      return remove.call(this, type, listener as EventListener, options as boolean);
    } as typeof remove;
    return listeners;
  };
  const onWindow = held(window);
  const onDocument = held(document);
  const urls = new Set<string>();
  const create = URL.createObjectURL;
  const revoke = URL.revokeObjectURL;
  URL.createObjectURL = (object: Blob | MediaSource) => {
    const url = create(object);
    urls.add(url);
    return url;
  };
  URL.revokeObjectURL = (url: string) => {
    urls.delete(url);
    revoke(url);
  };
  (window as unknown as { __releaseProbe: unknown }).__releaseProbe = {
    counts: () => ({
      windowListeners: onWindow.size,
      documentListeners: onDocument.size,
      objectURLs: urls.size,
      fontFaces: document.fonts.size,
    }),
  };
};

async function runKind(
  kind: string,
  cycles: number,
  context: { siteUrl: string; fakeUrl: string },
  browser: Awaited<ReturnType<typeof launchChromium>>,
): Promise<void> {
  const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  let workers = 0;
  page.on("worker", (worker) => {
    workers++;
    worker.on("close", () => workers--);
  });
  page.on("pageerror", (error) => console.log(`  ${kind}: page error: ${error.message}`));
  await page.addInitScript(
    ({ base, token }) => {
      localStorage.setItem("apiBaseUrl", base);
      localStorage.setItem("access_token", token);
      localStorage.setItem("locale", "en");
    },
    { base: context.fakeUrl, token: DEFAULT_TOKEN },
  );
  await page.addInitScript(PROBE);
  await page.goto(`${context.siteUrl}/search`);
  await page.locator(".search-input input").fill(KINDS[kind]);
  const row = page.locator(".el-table__body tr.el-table__row", { hasText: KINDS[kind] }).first();
  await row.waitFor();
  const cycle = async () => {
    await row.locator("td").first().click();
    await page.keyboard.press("Space");
    const ready = await page.waitForFunction(READY, undefined, { timeout: 60_000, polling: 20 });
    if ((await ready.jsonValue()) !== true) throw new Error(`${kind}: the preview shows an error`);
    await page.keyboard.press("Escape");
    await page.locator(".file-preview-dialog").waitFor({ state: "hidden" });
  };
  await cycle();
  await cycle();
  const before = await figures(page, cdp, () => workers);
  for (let n = 0; n < cycles; n++) await cycle();
  const after = await figures(page, cdp, () => workers);
  const changes = Object.keys(before).map((name) => {
    const perCycle = (after[name] - before[name]) / cycles;
    return `${name} ${name === "heapMB" ? perCycle.toFixed(2) : perCycle.toFixed(1)} (${Math.round(after[name] * 10) / 10})`;
  });
  console.log(`${kind.padEnd(12)} per cycle (after ${cycles + 2}): ${changes.join(", ")}`);
  await page.close();
}

export async function main(args: string[]): Promise<void> {
  const cycles = option(args, "--cycles", 20);
  const built = args.includes("--static") ? args[args.indexOf("--static") + 1] : undefined;
  const only = args.includes("--only") ? args[args.indexOf("--only") + 1].split(",") : Object.keys(KINDS);
  const outDir = built ?? (await buildFrontEnd("querrin-release-bench-"));
  const fake = await startFakeServer();
  addServedFile(fake.state, `${PREVIEW_FOLDER}/notes.txt`, TEXT, { contentType: "text/plain" });
  addServedFile(fake.state, `${PREVIEW_FOLDER}/README.md`, MARKDOWN, { contentType: "text/markdown" });
  const rows = servedFileRows(fake.state);
  const site = await startStaticServer(outDir);
  const browser = await launchChromium();
  try {
    for (const kind of only) {
      fake.script("POST", "/api/search", {
        body: { data: rows.filter((r) => r.name === KINDS[kind]), total: 1 },
      });
      await runKind(kind, cycles, { siteUrl: site.url, fakeUrl: fake.url }, browser);
    }
  } finally {
    await browser.close();
    await site.close();
    await fake.close();
    if (!built) rmSync(outDir, { recursive: true, force: true });
  }
}
