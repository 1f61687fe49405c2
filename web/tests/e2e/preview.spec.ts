// The file preview dialog against the fake server's real files: every viewer, hostile markup, code
// highlighting with theme changes, the player and its keys, superseded loads and downloads.
import type { Locator, Page } from "@playwright/test";
import type { WireResultRow as ResultRow } from "../../src/app/api";
import { Corpus } from "../fake-server/corpus";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import { PREVIEW_FOLDER, addServedFile, servedFileRows } from "../fake-server/endpoints/preview-files";
import { bigJson, bigLog, bigSource } from "../fake-server/bigFiles";
import { PREVIEW_PAGE_PATH, chunkOf } from "./harness/preview-site";
import type { FileInfo } from "../../src/shared/preview";
import { test as base, expect } from "./support/fixtures";

interface Fixtures {
  /** Opens the test page listing `files`; each is previewed by clicking its row. */
  openPage(files: FileInfo[]): Promise<void>;
}

const test = base.extend<Fixtures>({
  openPage: async ({ page, harnessSite: site, fake }, use) => {
    await use(async (files) => {
      await page.addInitScript((token) => {
        localStorage.setItem("access_token", token);
        localStorage.setItem("locale", "en");
      }, DEFAULT_TOKEN);
      const query = new URLSearchParams({ api: fake.url, files: JSON.stringify(files) });
      await page.goto(`${site.url}${PREVIEW_PAGE_PATH}?${query}`);
    });
  },
});

const fixture = (name: string): FileInfo => ({
  name,
  full_path: `${PREVIEW_FOLDER}/${name}`,
  server_name: "local",
  folder: false,
});

const written = (name: string): FileInfo => ({
  name,
  full_path: `/srv/written/${name}`,
  server_name: "local",
  folder: false,
});

function row(page: Page, file: FileInfo): Locator {
  return page.locator(`.open-file[data-path="${file.full_path}"]`);
}

const dialog = (page: Page) => page.locator(".file-preview-dialog");
const content = (page: Page) => page.locator(".preview-content");
/** The Word and PowerPoint viewers draw in a frame of their own. */
const officeFrame = (page: Page) => content(page).frameLocator(".office-viewer");
const loadingMask = (page: Page) => page.locator(".preview-content > .el-loading-mask");

/** Resolves once the page's next download of `file` has finished or failed. */
/**
 * How the next download of `file` ends, as the server sees it: sent whole, or cut off because the
 * client went away. The server's view also covers a download made by a worker of the page.
 */
function requestEnded(fake: FakeServer, file: FileInfo): Promise<"finished" | "failed"> {
  const path = `/api/download/${file.full_path}`;
  const earlier = fake.log.of("GET", path).length;
  return new Promise((settled) => {
    const check = () => {
      const ended = fake.log.of("GET", path)[earlier]?.ended;
      if (ended) settled(ended);
      else setTimeout(check, 10);
    };
    check();
  });
}

/** Whether a canvas holds drawn pixels of more than one colour: a page really rendered. */
async function canvasHasInk(canvas: Locator): Promise<boolean> {
  return canvas.evaluate((element: HTMLCanvasElement) => {
    const context = element.getContext("2d");
    if (!context || element.width === 0 || element.height === 0) return false;
    const { data } = context.getImageData(0, 0, element.width, element.height);
    const colours = new Set<number>();
    for (let i = 0; i < data.length && colours.size < 2; i += 4 * 97) {
      colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    }
    return colours.size > 1;
  });
}

test.describe("each viewer shows the file", () => {
  const cases: {
    file: string;
    check: (page: Page) => Promise<void>;
    /** What the viewer's library fails on though it shows the file: logged, never the page's error. */
    logged?: string;
  }[] = [
    {
      file: "report.docx",
      check: async (page) => {
        await expect(officeFrame(page).locator(".docx-wrapper")).toContainText("Quarterly report");
        await expect(officeFrame(page).locator(".docx-wrapper")).toContainText("季度报告");
      },
    },
    {
      file: "slides.pptx",
      check: async (page) => {
        await expect(officeFrame(page).locator("body")).toContainText("Search results overview");
        await expect(officeFrame(page).locator("body")).toContainText("Second slide");
      },
      // LibreOffice writes no default text styles, which the library reads without looking.
      logged:
        "The presentation viewer failed on part of a file it still shows: TypeError: Cannot convert undefined or null to object",
    },
    {
      file: "budget.xlsx",
      check: async (page) => {
        const sheet = content(page).locator(".vue-office-excel canvas").first();
        await expect.poll(() => canvasHasInk(sheet), { timeout: 30_000 }).toBe(true);
      },
    },
    {
      file: "report.pdf",
      check: async (page) => {
        const pageCanvas = content(page).locator(".vue-office-pdf-wrapper canvas").first();
        await expect.poll(() => canvasHasInk(pageCanvas), { timeout: 30_000 }).toBe(true);
      },
    },
    ...["photo.png", "photo.jpg"].map((file) => ({
      file,
      check: async (page: Page) => {
        const image = content(page).locator(".image-viewer img");
        await expect.poll(() => image.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(320);
        await image.click();
        await expect(page.locator(".el-image-viewer__wrapper .el-image-viewer__img")).toBeVisible();
      },
    })),
    ...["clip.webm", "tone.ogg"].map((file) => ({
      file,
      check: async (page: Page) => {
        const media = content(page).locator("video");
        await expect.poll(() => media.evaluate((v: HTMLVideoElement) => Math.round(v.duration))).toBe(60);
      },
    })),
  ];

  for (const { file, check, logged } of cases) {
    test(`${file} from its row`, async ({ page, openPage }) => {
      const pageErrors: string[] = [];
      const consoleErrors: string[] = [];
      page.on("pageerror", (failure) => pageErrors.push(failure.message));
      page.on("console", (message) => {
        if (message.type() === "error") consoleErrors.push(message.text());
      });
      await openPage([fixture(file)]);
      await row(page, fixture(file)).click();
      await expect(dialog(page)).toContainText(`Preview: ${file}`);
      await check(page);
      await expect(loadingMask(page)).toBeHidden();
      await expect(content(page).locator(".error-notice")).toHaveCount(0);
      if (logged) await expect.poll(() => consoleErrors.some((line) => line.startsWith(logged))).toBe(true);
      expect(pageErrors).toEqual([]);
    });
  }

  test("Markdown, source code and plain text written by the test", async ({ page, fake, openPage }) => {
    const files = {
      md: written("guide.md"),
      code: written("tool.py"),
      text: written("README"),
    };
    addServedFile(fake.state, files.md.full_path, "# Guide\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
    addServedFile(fake.state, files.code.full_path, "def main():\n    return 1 < 2\n");
    addServedFile(fake.state, files.text.full_path, "Plain <b>text</b> & more\nsecond line");
    await openPage(Object.values(files));

    await row(page, files.md).click();
    const frame = page.frameLocator(".markup-content");
    await expect(frame.locator("h1")).toHaveText("Guide");
    await expect(frame.locator("table td").last()).toHaveText("2");
    await page.locator(".toolbar-close").click();

    await row(page, files.code).click();
    const code = content(page).locator(".code-content pre.shiki");
    await expect(code).toContainText("return 1 < 2");
    expect(await code.locator("span[style*='color']").count()).toBeGreaterThan(3);
    await page.locator(".toolbar-close").click();

    await row(page, files.text).click();
    await expect(content(page).locator("pre.text-content")).toHaveText(
      "Plain <b>text</b> & more\nsecond line",
    );
    await expect(content(page).locator("pre.text-content b")).toHaveCount(0);
  });

  test("an office file downloads while its viewer's code is still on its way, then shows", async ({
    page,
    fake,
    harnessSite: site,
    openPage,
  }) => {
    // The presentation viewer takes its file as the Word viewer does, in its frame.
    const cases: { file: string; chunk: string; shown: () => Promise<void> }[] = [
      {
        file: "report.docx",
        chunk: "node_modules/@vue-office/docx/lib/index.js",
        shown: () => expect(officeFrame(page).locator(".docx-wrapper")).toContainText("Quarterly report"),
      },
      {
        file: "budget.xlsx",
        chunk: "node_modules/@vue-office/excel/lib/index.js",
        shown: () =>
          expect
            .poll(() => canvasHasInk(content(page).locator(".vue-office-excel canvas").first()), {
              timeout: 20_000,
            })
            .toBe(true),
      },
      {
        file: "report.pdf",
        chunk: "node_modules/@vue-office/pdf/lib/index.js",
        shown: () =>
          expect
            .poll(() => canvasHasInk(content(page).locator(".vue-office-pdf-wrapper canvas").first()), {
              timeout: 20_000,
            })
            .toBe(true),
      },
    ];
    await openPage(cases.map(({ file }) => fixture(file)));
    for (const { file, chunk, shown } of cases) {
      const download = `/api/download/${fixture(file).full_path}`;
      const requested = () => fake.log.of("GET", download).length > 0;
      // The viewer's code is held back until its file has been asked for (or, if it never is, a while).
      let heldUntilRequested: boolean | undefined;
      await page.route(`**${chunkOf(site.dir, chunk)}`, async (route) => {
        await Promise.race([
          fake.log.waitFor((entry) => entry.method === "GET" && entry.path === download),
          new Promise((settled) => setTimeout(settled, 5_000)),
        ]);
        heldUntilRequested = requested();
        await route.continue();
      });
      await row(page, fixture(file)).click();
      await shown();
      expect(heldUntilRequested, file).toBe(true);
      await page.locator(".toolbar-close").click();
      await expect(dialog(page)).toBeHidden();
    }
  });

  test("the office, PDF and media viewers load only when a file needs them", async ({
    page,
    harnessSite: site,
    openPage,
  }) => {
    const requested: string[] = [];
    page.on("request", (request) => requested.push(new URL(request.url()).pathname));
    const chunks = {
      docx: chunkOf(site.dir, "node_modules/@vue-office/docx/lib/index.js"),
      excel: chunkOf(site.dir, "node_modules/@vue-office/excel/lib/index.js"),
      pptx: chunkOf(site.dir, "node_modules/@vue-office/pptx/lib/index.js"),
      pdf: chunkOf(site.dir, "node_modules/@vue-office/pdf/lib/index.js"),
      player: chunkOf(site.dir, "src/shared/preview/MediaPlayer.vue"),
    };
    const loaded = () =>
      Object.entries(chunks).flatMap(([name, path]) => (requested.includes(path) ? [name] : []));

    await openPage([fixture("report.docx"), fixture("clip.webm")]);
    await row(page, fixture("report.docx")).waitFor();
    expect(loaded()).toEqual([]);

    await row(page, fixture("report.docx")).click();
    await expect(officeFrame(page).locator(".docx-wrapper")).toContainText("Quarterly report");
    expect(loaded()).toEqual(["docx"]);
    await page.locator(".toolbar-close").click();

    await row(page, fixture("clip.webm")).click();
    await expect(content(page).locator("video")).toBeVisible();
    expect(loaded()).toEqual(["docx", "player"]);
  });
});

test.describe("hostile markup", () => {
  test("HTML shows its text without script effects, page-wide styles or covering the dialog", async ({
    page,
    fake,
    openPage,
  }) => {
    const hostile = written("hostile.html");
    addServedFile(
      fake.state,
      hostile.full_path,
      `<html><head><style>body{background:rgb(255,0,0)!important}#app{display:none!important}</style>
      <meta http-equiv="refresh" content="0;url=${fake.url}/api/evil-refresh"></head><body>
      <script>window.top.hacked = "script"; parent.document.body.style.background = "red";</script>
      <img src="nothing.png" onerror="window.top.hacked = 'handler'">
      <div id="cover" style="position:fixed;inset:0;z-index:2147483647;background:rgb(0,128,0)">cover</div>
      <p id="marker">Hostile page body</p></body></html>`,
    );
    await openPage([hostile]);
    const pageUrl = page.url();
    const bodyBackground = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const backgroundBefore = await bodyBackground();

    await row(page, hostile).click();
    const frame = page.frameLocator(".markup-content");
    await expect(frame.locator("#marker")).toHaveText("Hostile page body");
    await expect(frame.locator("script")).toHaveCount(0);
    await expect(frame.locator("img[onerror]")).toHaveCount(0);

    expect(await page.evaluate(() => (window as { hacked?: string }).hacked)).toBeUndefined();
    expect(await bodyBackground()).toBe(backgroundBefore);
    await expect(page.locator("#app")).toBeVisible();
    // The dialog's own controls stay reachable: nothing inside the preview covers them.
    await page.locator(".toolbar-download").click();
    await expect(page.locator("#downloads li")).toHaveCount(1);
    expect(page.url()).toBe(pageUrl);
    expect(fake.log.all().filter((entry) => entry.path.startsWith("/api/evil"))).toEqual([]);
  });

  test("HTML forms do not post and links never navigate the application", async ({
    page,
    fake,
    openPage,
  }) => {
    const hostile = written("links.htm");
    addServedFile(
      fake.state,
      hostile.full_path,
      `<form action="${fake.url}/api/evil-form" method="post"><input name="a" value="1">
      <button id="send" type="submit">Send</button></form>
      <a id="top" href="${fake.url}/api/evil-top" target="_top">top</a>
      <a id="plain" href="${fake.url}/api/evil-plain">plain</a>
      <p id="marker">Links page</p>`,
    );
    await openPage([hostile]);
    const pageUrl = page.url();
    await row(page, hostile).click();
    const frame = page.frameLocator(".markup-content");
    await expect(frame.locator("#marker")).toHaveText("Links page");

    const evil = () =>
      fake.log
        .all()
        .map((entry) => entry.path)
        .filter((path) => path.startsWith("/api/evil"))
        .sort();
    await frame.locator("#send").click();
    // Links, even one aimed at the top window, are followed outside the application: the server
    // sees each link's request while neither the page nor the preview's frame leaves its document.
    // (Their windows are not awaited: the browser reports a new window only once its own page has
    // been committed, a wait on the browser's processes that has no bound and no bearing here.)
    await frame.locator("#top").click();
    await expect.poll(evil).toEqual(["/api/evil-top"]);
    await frame.locator("#plain").click();
    await expect.poll(evil).toEqual(["/api/evil-plain", "/api/evil-top"]);

    expect(page.url()).toBe(pageUrl);
    await expect(frame.locator("#marker")).toHaveText("Links page");
  });
});

test.describe("code highlighting", () => {
  test("a Kotlin file is highlighted and re-highlighted when the theme changes", async ({
    page,
    fake,
    openPage,
  }) => {
    const source = written("Main.kt");
    addServedFile(
      fake.state,
      source.full_path,
      'fun main() {\n    val greeting = "hi"\n    println(greeting)\n}\n',
    );
    await openPage([source]);
    await row(page, source).click();

    const code = content(page).locator(".code-content pre.shiki");
    await expect(code).toHaveClass(/github-light/);
    const keywordColour = () =>
      code.locator("span", { hasText: /^fun$/ }).evaluate((s) => getComputedStyle(s).color);
    const lightColour = await keywordColour();

    await page.evaluate(() => document.documentElement.classList.add("dark"));
    await expect(code).toHaveClass(/github-dark/);
    await expect(code).toContainText('val greeting = "hi"');
    expect(await keywordColour()).not.toBe(lightColour);

    await page.evaluate(() => document.documentElement.classList.remove("dark"));
    await expect(code).toHaveClass(/github-light/);
  });
});

test.describe("media player", () => {
  const currentTime = (page: Page) =>
    content(page)
      .locator("video")
      .evaluate((v: HTMLVideoElement) => v.currentTime);
  /** Previews `file` from its row of the page listing `files`; returns the player's media element. */
  async function showMedia(
    page: Page,
    openPage: (files: FileInfo[]) => Promise<void>,
    file: FileInfo,
    files = [file],
  ): Promise<Locator> {
    await openPage(files);
    await row(page, file).click();
    return content(page).locator("video");
  }
  const hasMetadata = (media: Locator) =>
    expect.poll(() => media.evaluate((v: HTMLVideoElement) => v.readyState)).toBeGreaterThan(0);

  test("plays, seeks and pauses by keys that never reach the view behind the dialog", async ({
    page,
    openPage,
  }) => {
    const media = await showMedia(page, openPage, fixture("clip.webm"));
    await expect
      .poll(() => media.evaluate((v: HTMLVideoElement) => !v.paused && v.currentTime > 0))
      .toBe(true);
    await expect(page.locator(".play-button")).toHaveText("\u23F8\uFE0F");

    await page.keyboard.press("Control+ArrowRight");
    await expect.poll(() => currentTime(page)).toBeGreaterThanOrEqual(30);
    const afterForward = await currentTime(page);
    expect(afterForward).toBeLessThan(40);

    await page.keyboard.press("ArrowLeft");
    await expect.poll(() => currentTime(page)).toBeLessThan(afterForward - 4);

    await page.keyboard.press("Control+ArrowLeft");
    await expect.poll(() => currentTime(page)).toBeLessThan(5);

    await page.keyboard.press("Space");
    await expect.poll(() => media.evaluate((v: HTMLVideoElement) => v.paused)).toBe(true);
    await expect(page.locator(".play-button")).toHaveText("\u25B6\uFE0F");

    // Space on the focused play button toggles once, not once for the key and again for the button.
    await page.locator(".play-button").click();
    await expect.poll(() => media.evaluate((v: HTMLVideoElement) => v.paused)).toBe(false);
    await page.keyboard.press("Space");
    await expect.poll(() => media.evaluate((v: HTMLVideoElement) => v.paused)).toBe(true);
    await expect(page.locator(".play-button")).toHaveText("\u25B6\uFE0F");

    // A key the player does not take still reaches the view, so the log does record keys.
    await page.keyboard.press("Escape");
    await expect(page.locator("#view-keys li")).toHaveText(["Escape"]);
  });

  test("Alt+Enter enters full screen, where the controls hide when the pointer rests", async ({
    page,
    openPage,
  }) => {
    await showMedia(page, openPage, fixture("clip.webm"));
    const player = content(page).locator(".media-player");
    const controls = player.locator(".media-controls");
    await expect.poll(() => player.locator("video").evaluate((v: HTMLVideoElement) => !v.paused)).toBe(true);
    await expect(controls).not.toHaveClass(/is-hidden/);

    await page.keyboard.press("Alt+Enter");
    await expect
      .poll(() => page.evaluate(() => document.fullscreenElement?.className ?? ""))
      .toContain("media-player");
    await expect(player.locator(".fullscreen-button")).toHaveText("\u{1F5D7}");
    await expect(controls).toHaveClass(/is-hidden/);

    const box = (await player.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 3);
    await page.mouse.move(box.x + box.width / 2 + 10, box.y + box.height / 3);
    await expect(controls).not.toHaveClass(/is-hidden/);
    await expect(controls).toHaveClass(/is-hidden/);

    await page.keyboard.press("Alt+Enter");
    await expect.poll(() => page.evaluate(() => document.fullscreenElement)).toBeNull();
    await expect(controls).not.toHaveClass(/is-hidden/);
    await expect(page.locator("#view-keys li")).toHaveCount(0);
  });

  test("the volume slider opens for the keyboard from the mute button and closes when the focus moves on", async ({
    page,
    openPage,
  }) => {
    const media = await showMedia(page, openPage, fixture("clip.webm"));
    await hasMetadata(media);
    await expect(page.locator(".volume-popup")).toBeHidden();

    await page.locator(".mute-button").focus();
    await expect(page.locator(".volume-popup")).toBeVisible();
    await page.keyboard.press("Tab");
    await expect(page.locator(".volume-slider")).toBeFocused();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await expect(page.locator(".volume-value")).toHaveText("98");
    expect(await media.evaluate((v: HTMLVideoElement) => v.volume)).toBeCloseTo(0.98);

    await page.keyboard.press("Tab");
    await expect(page.locator(".progress-slider")).toBeFocused();
    await expect(page.locator(".volume-popup")).toBeHidden();
  });

  test("volume to 0 mutes, mute then restores half volume, and a second file starts afresh", async ({
    page,
    openPage,
  }) => {
    const clip = fixture("clip.webm");
    const tone = fixture("tone.ogg");
    const media = await showMedia(page, openPage, clip, [clip, tone]);
    await hasMetadata(media);

    await page.locator(".volume-control").hover();
    await page.locator(".volume-slider").fill("0");
    await expect(page.locator(".mute-button")).toHaveText("\u{1F507}");
    expect(await media.evaluate((v: HTMLVideoElement) => v.muted)).toBe(true);

    await page.locator(".mute-button").click();
    await expect(page.locator(".volume-value")).toHaveText("50");
    expect(await media.evaluate((v: HTMLVideoElement) => [v.muted, v.volume])).toEqual([false, 0.5]);

    await page.locator(".speed-select").selectOption("2");
    expect(await media.evaluate((v: HTMLVideoElement) => v.playbackRate)).toBe(2);

    await page.locator(".toolbar-close").click();
    await row(page, tone).click();
    await hasMetadata(media);
    await expect(page.locator(".speed-select")).toHaveValue("1");
    expect(await media.evaluate((v: HTMLVideoElement) => [v.playbackRate, v.volume])).toEqual([1, 1]);
  });
});

test.describe("loading and downloads", () => {
  test("a slow preview superseded by another file never replaces it", async ({ page, fake, openPage }) => {
    const slow = written("slow.txt");
    const fast = written("fast.txt");
    addServedFile(fake.state, slow.full_path, "SLOW CONTENT");
    addServedFile(fake.state, fast.full_path, "FAST CONTENT");
    fake.script("GET", `/api/download/${slow.full_path}`, { delayMs: 1500 });
    await openPage([slow, fast]);

    const slowEnded = requestEnded(fake, slow);
    await row(page, slow).click();
    await expect(loadingMask(page)).toBeVisible();
    // The file is asked for from a worker, a moment after the dialog shows.
    await expect.poll(() => fake.log.of("GET", `/api/download/${slow.full_path}`).length).toBe(1);
    // The open dialog covers the list; a view would change the file the same way, without a click.
    await row(page, fast).dispatchEvent("click");
    const text = content(page).locator("pre.text-content");
    await expect(text).toHaveText("FAST CONTENT");

    // The superseded fetch is ended by the dialog; either way its reply must never show.
    await slowEnded;
    await page.evaluate(() => new Promise((settled) => requestAnimationFrame(() => setTimeout(settled))));
    await expect(text).toHaveText("FAST CONTENT");
    await expect(loadingMask(page)).toBeHidden();
  });

  test("preview, close, then another file: each opening fetches its file once", async ({
    page,
    fake,
    openPage,
  }) => {
    const files = [written("first.txt"), written("second.log"), written("first.txt")];
    addServedFile(fake.state, files[0].full_path, "FIRST");
    addServedFile(fake.state, files[1].full_path, "SECOND");
    await openPage(files.slice(0, 2));
    const text = content(page).locator("pre.text-content");
    for (const [index, file] of files.entries()) {
      await row(page, file).click();
      await expect(text).toHaveText(index === 1 ? "SECOND" : "FIRST");
      await page.locator(".toolbar-close").click();
      await expect(dialog(page)).toBeHidden();
    }
    const fetched = fake.log
      .all()
      .filter((entry) => entry.method === "GET" && entry.path.startsWith("/api/download/"))
      .map((entry) => entry.path);
    expect(fetched).toEqual(files.map((file) => `/api/download/${file.full_path}`));
  });

  test("an unsupported file offers the download at its address, and so does a failed one", async ({
    page,
    fake,
    openPage,
  }) => {
    const archive = { ...written("backup.zip"), server_name: "nas 2" };
    addServedFile(fake.state, archive.full_path, new Uint8Array([80, 75, 3, 4]), { serverName: "nas 2" });
    const missing = written("gone.md");
    const moved = written("moved.pdf");
    await openPage([archive, missing, moved]);

    await row(page, archive).click();
    const notice = content(page).locator(".unsupported-notice");
    await expect(notice).toContainText("Unsupported file format");
    await notice.getByRole("button", { name: "Download File" }).click();
    await expect(page.locator("#downloads li")).toHaveText([`nas 2|${archive.full_path}`]);
    // The view's download action opens the shared address: token and owning server in the query.
    const download = await fake.log.waitFor((entry) => entry.path === `/api/download/${archive.full_path}`);
    expect(download.rawPath).toBe("/api/download/%2Fsrv%2Fwritten%2Fbackup.zip");
    expect(download.search).toBe(`Authorization=${DEFAULT_TOKEN}&x-proxy=nas%202`);
    await page.locator(".toolbar-close").click();

    await row(page, missing).click();
    const error = content(page).locator(".error-notice");
    await expect(error).toContainText("Preview failed");
    await expect(error.locator(".error-text")).toHaveText("HTTP 404");
    await expect(page.locator(".el-message--error")).toContainText("HTTP 404");
    await error.getByRole("button", { name: "Download File" }).click();
    await expect(page.locator("#downloads li")).toHaveText([
      `nas 2|${archive.full_path}`,
      `local|${missing.full_path}`,
    ]);
    await page.locator(".toolbar-close").click();

    // A PDF's download answered by a redirect fails, and the gateway's page is never asked for.
    fake.script("GET", `/api/download/${moved.full_path}`, { redirect: "html" });
    await row(page, moved).click();
    await expect(content(page).locator(".error-notice")).toContainText("Preview failed");
    expect(fake.log.of("GET", "/gateway/sign-in.html")).toEqual([]);
  });
});

test.describe("big files", () => {
  const viewer = (page: Page) => content(page).locator(".line-viewer");

  test("a big log shows its first lines, and its last line by scrolling and by the keyboard", async ({
    page,
    fake,
    openPage,
  }) => {
    const log = written("service.log");
    const text = bigLog(16 * 1024 * 1024);
    const lastLine = text.slice(text.lastIndexOf("\n") + 1);
    addServedFile(fake.state, log.full_path, text);
    await openPage([log]);
    await row(page, log).click();

    const rows = content(page).locator("pre.text-content");
    await expect(rows).toContainText(/^2026-01-01T00:00:00.000Z \w+ \[worker-\d\] line 0 served/);
    await expect(rows).toContainText("line 1 served");
    // Only the rows near the view are in the document; markup in the log stays characters.
    expect((await rows.textContent())!.length).toBeLessThan(text.length / 50);
    await expect(rows.locator("b")).toHaveCount(0);

    const last = rows.getByText(lastLine);
    await viewer(page).evaluate((element) => (element.scrollTop = element.scrollHeight));
    await expect(last).toBeInViewport();

    await viewer(page).evaluate((element) => (element.scrollTop = 0));
    await expect(rows.getByText(/line 0 served/)).toBeInViewport();
    await viewer(page).focus();
    await page.keyboard.press("Control+End");
    await expect(last).toBeInViewport();
    await page.keyboard.press("Control+Home");
    await expect(rows.getByText(/line 0 served/)).toBeInViewport();
  });

  // Under the size rule the source is highlighted a slice at a time; past it, it shows as text.
  const codeCases: [string, string, string, RegExp][] = [
    ["generated.js", bigSource(1024 * 1024), "/** Handler 0: returns the value <", /\bshiki github-light\b/],
    ["export.json", bigJson(3 * 1024 * 1024), '"name": "record <0> & \\"quoted\\""', /\bplain-code\b/],
  ];
  for (const [name, source, firstLine, form] of codeCases) {
    test(`a big ${name} shows its text, never as markup`, async ({ page, fake, openPage }) => {
      const file = written(name);
      addServedFile(fake.state, file.full_path, source);
      await openPage([file]);
      await row(page, file).click();
      const code = content(page).locator(".code-content pre.line-rows");
      await expect(code).toContainText(firstLine);
      await expect(code).toHaveClass(form);
      const coloured = await code.locator("span[style*='color']").count();
      expect(coloured > 0).toBe(form.source.includes("shiki"));
      expect(await code.locator(":scope > .row-block *:not(span)").count()).toBe(0);
    });
  }
});

/** A corpus of exactly these rows, in this order. */
class FixedCorpus extends Corpus {
  constructor(private readonly list: ResultRow[]) {
    super(list.length);
  }

  override rows(): readonly ResultRow[] {
    return this.list;
  }
}

test.describe("from a result row of the file search", () => {
  const fillers = (count: number): ResultRow[] =>
    Array.from({ length: count }, (_, i) => {
      const name = `filler ${String(i).padStart(3, "0")}.log`;
      return {
        name,
        full_path: `/srv/fillers/${name}`,
        server_name: "local",
        size: 10,
        modified: 0,
        folder: false,
      };
    });

  /** Every served preview file plus enough other hits for several pages; all match the query ".". */
  function seedSearch(fake: FakeServer): void {
    fake.state.corpus = new FixedCorpus([...servedFileRows(fake.state), ...fillers(300)]);
  }

  const searchRequests = (fake: FakeServer) =>
    fake.log.all().filter((entry) => entry.method === "POST" && entry.path === "/api/search");

  async function previewFromRow(page: Page, name: string): Promise<void> {
    await page.locator(".el-table__body tr.el-table__row", { hasText: name }).locator("td").first().click();
    await page.keyboard.press("Space");
    await expect(dialog(page)).toContainText(`Preview: ${name}`);
  }

  // One test per file: each viewer renders in software, and the heaviest (PDF) alone takes seconds.
  const fromRow: [string, (page: Page) => Promise<void>][] = [
    [
      "report.docx",
      (page) => expect(officeFrame(page).locator(".docx-wrapper")).toContainText("Quarterly report"),
    ],
    ["slides.pptx", (page) => expect(officeFrame(page).locator("body")).toContainText("Second slide")],
    [
      "report.pdf",
      (page) =>
        expect
          .poll(() => canvasHasInk(content(page).locator(".vue-office-pdf-wrapper canvas").first()), {
            timeout: 20_000,
          })
          .toBe(true),
    ],
    [
      "photo.png",
      (page) =>
        expect
          .poll(() =>
            content(page)
              .locator(".image-viewer img")
              .evaluate((i: HTMLImageElement) => i.naturalWidth),
          )
          .toBe(320),
    ],
    [
      "tone.ogg",
      (page) =>
        expect
          .poll(() =>
            content(page)
              .locator("video")
              .evaluate((v: HTMLVideoElement) => Math.round(v.duration)),
          )
          .toBe(60),
    ],
  ];
  for (const [name, check] of fromRow) {
    test(`${name} opens from its row, renders, and Escape closes it`, async ({ page, app, fake }) => {
      seedSearch(fake);
      await app.open("/search", { signedIn: true, storage: { locale: "en" } });
      await page.locator(".search-input input").fill(".");
      await previewFromRow(page, name);
      await check(page);
      await expect(loadingMask(page)).toBeHidden();
      await page.keyboard.press("Escape");
      await expect(dialog(page)).toBeHidden();
    });
  }

  test("Escape while a big file is being fetched or highlighted closes it and drops its work", async ({
    page,
    app,
    fake,
  }) => {
    const big = written("bundle.js");
    const notes = written("notes.txt");
    addServedFile(fake.state, big.full_path, bigSource(1024 * 1024, "// LAST LINE OF BUNDLE"));
    addServedFile(fake.state, notes.full_path, "NOTES ONLY");
    // The first opening is held back, so that Escape comes while the file is on its way.
    fake.script("GET", `/api/download/${big.full_path}`, { delayMs: 1000, times: 1 });
    seedSearch(fake);
    await app.open("/search", { signedIn: true, storage: { locale: "en" } });
    await page.locator(".search-input input").fill(".");
    const code = content(page).locator(".code-content pre.line-rows");
    const downloads = () => fake.log.of("GET", `/api/download/${big.full_path}`).length;
    const moments: [string, (downloadsBefore: number) => Promise<void>][] = [
      [
        "fetched",
        async (downloadsBefore) => {
          await expect(loadingMask(page)).toBeVisible();
          // The file is asked for from a worker, a moment after the dialog shows.
          await expect.poll(downloads).toBe(downloadsBefore + 1);
        },
      ],
      ["highlighted", () => expect(code.locator("span[style*='color']").first()).toBeVisible()],
    ];

    for (const [moment, reached] of moments) {
      const downloadsBefore = downloads();
      const bigEnded = requestEnded(fake, big);
      await previewFromRow(page, "bundle.js");
      await reached(downloadsBefore);
      await page.keyboard.press("Escape");
      await expect(dialog(page), moment).toBeHidden();
      // Closing ends the fetch in flight instead of reading a reply nobody will see.
      expect(await bigEnded, moment).toBe(moment === "fetched" ? "failed" : "finished");

      await previewFromRow(page, "notes.txt");
      const shown = content(page).locator(".line-rows");
      await expect(shown).toHaveText("NOTES ONLY");
      // Later slices of the closed file would draw it as code here.
      await page.evaluate(
        () =>
          new Promise((settled) =>
            requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(settled))),
          ),
      );
      await expect(shown).toHaveText("NOTES ONLY");
      await expect(content(page).locator(".code-content")).toHaveCount(0);
      await page.keyboard.press("Escape");
      await expect(dialog(page)).toBeHidden();
    }
  });

  test("the player's keys do not page the results; once it is closed they do", async ({
    page,
    app,
    fake,
  }) => {
    seedSearch(fake);
    await app.open("/search", { signedIn: true, storage: { locale: "en" } });
    await page.locator(".search-input input").fill(".");
    await previewFromRow(page, "clip.webm");
    const media = content(page).locator("video");
    await expect.poll(() => media.evaluate((v: HTMLVideoElement) => !v.paused)).toBe(true);
    const requestsBefore = searchRequests(fake).length;

    await page.keyboard.press("Control+ArrowRight");
    await expect
      .poll(() => media.evaluate((v: HTMLVideoElement) => v.currentTime))
      .toBeGreaterThanOrEqual(30);
    await page.keyboard.press("Control+ArrowLeft");
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => media.evaluate((v: HTMLVideoElement) => v.currentTime)).toBeLessThan(15);
    expect(searchRequests(fake)).toHaveLength(requestsBefore);

    await page.keyboard.press("Escape");
    await expect(dialog(page)).toBeHidden();
    await page.keyboard.press("Control+ArrowRight");
    await expect.poll(() => searchRequests(fake).length).toBeGreaterThan(requestsBefore);
    expect(JSON.parse(searchRequests(fake).at(-1)!.rawBody).start).toBeGreaterThan(0);
  });
});
