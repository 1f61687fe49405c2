// The file preview dialog against the fake server's real files: every viewer, hostile markup, code
// highlighting with theme changes, the player and its keys, superseded loads and downloads.
import type { Locator, Page } from "@playwright/test";
import type { WireResultRow as ResultRow } from "../../src/app/api";
import { Corpus } from "../fake-server/corpus";
import { DEFAULT_TOKEN, type FakeServer } from "../fake-server/server";
import { PREVIEW_FOLDER, addServedFile, servedFileRows } from "../fake-server/endpoints/preview-files";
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
const loadingMask = (page: Page) => page.locator(".preview-content > .el-loading-mask");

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
  const cases: { file: string; check: (page: Page) => Promise<void> }[] = [
    {
      file: "report.docx",
      check: async (page) => {
        await expect(content(page).locator(".docx-wrapper")).toContainText("Quarterly report");
        await expect(content(page).locator(".docx-wrapper")).toContainText("季度报告");
      },
    },
    {
      file: "slides.pptx",
      check: async (page) => {
        await expect(content(page)).toContainText("Search results overview");
        await expect(content(page)).toContainText("Second slide");
      },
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

  for (const { file, check } of cases) {
    test(`${file} from its row`, async ({ page, openPage }) => {
      await openPage([fixture(file)]);
      await row(page, fixture(file)).click();
      await expect(dialog(page)).toContainText(`Preview: ${file}`);
      await check(page);
      await expect(loadingMask(page)).toBeHidden();
      await expect(content(page).locator(".error-notice")).toHaveCount(0);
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
    await expect(content(page).locator(".docx-wrapper")).toContainText("Quarterly report");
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

    await frame.locator("#send").click();
    // Links, even one aimed at the top window, open outside the application in a context of their own.
    for (const link of ["#top", "#plain"]) {
      const popup = page.waitForEvent("popup");
      await frame.locator(link).click();
      await (await popup).close();
    }

    expect(page.url()).toBe(pageUrl);
    await expect(frame.locator("#marker")).toHaveText("Links page");
    const evil = fake.log
      .all()
      .map((entry) => entry.path)
      .filter((path) => path.startsWith("/api/evil"));
    expect(evil.sort()).toEqual(["/api/evil-plain", "/api/evil-top"]);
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

  test("plays, seeks and pauses by keys that never reach the view behind the dialog", async ({
    page,
    openPage,
  }) => {
    const clip = fixture("clip.webm");
    await openPage([clip]);
    await row(page, clip).click();
    const media = content(page).locator("video");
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
    const clip = fixture("clip.webm");
    await openPage([clip]);
    await row(page, clip).click();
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

  test("volume to 0 mutes, mute then restores half volume, and a second file starts afresh", async ({
    page,
    openPage,
  }) => {
    const clip = fixture("clip.webm");
    const tone = fixture("tone.ogg");
    await openPage([clip, tone]);
    await row(page, clip).click();
    const media = content(page).locator("video");
    await expect.poll(() => media.evaluate((v: HTMLVideoElement) => v.readyState)).toBeGreaterThan(0);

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
    await expect.poll(() => media.evaluate((v: HTMLVideoElement) => v.readyState)).toBeGreaterThan(0);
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

    const slowReply = page.waitForResponse((response) => response.url().includes("slow.txt"));
    await row(page, slow).click();
    await expect(loadingMask(page)).toBeVisible();
    // The open dialog covers the list; a view would change the file the same way, without a click.
    await row(page, fast).dispatchEvent("click");
    const text = content(page).locator("pre.text-content");
    await expect(text).toHaveText("FAST CONTENT");

    await (await slowReply).finished();
    await page.evaluate(() => new Promise((settled) => requestAnimationFrame(() => setTimeout(settled))));
    await expect(text).toHaveText("FAST CONTENT");
    await expect(loadingMask(page)).toBeHidden();
  });

  test("an unsupported file offers the download at its address, and so does a failed one", async ({
    page,
    fake,
    openPage,
  }) => {
    const archive = { ...written("backup.zip"), server_name: "nas 2" };
    addServedFile(fake.state, archive.full_path, new Uint8Array([80, 75, 3, 4]), { serverName: "nas 2" });
    const missing = written("gone.md");
    await openPage([archive, missing]);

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
  });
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
      (page) => expect(content(page).locator(".docx-wrapper")).toContainText("Quarterly report"),
    ],
    ["slides.pptx", (page) => expect(content(page)).toContainText("Second slide")],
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
