// In-page probes of the real-files preview benchmark, plain script for both engines (Chromium through
// Playwright, the real program through WebKitWebDriver). The driver polls: `quiet()` starts a wait
// for a second in which the page answered every tick and `done()` tells when it is over;
// `open(name)` previews the file search's row `name` from its menu as a user would and measures
// until the page has gone quiet after the file's first content; `result()` is null until then, and
// then the longest time the page did not answer (gaps between 10 ms ticks), click to first content,
// and the reply (the file's body at the page, or the text worker's first part) to first content;
// `close()` presses Escape and `closed()` tells when the viewer is gone. The driver reads the web
// process's memory between the steps.
(() => {
  const TICK_MS = 10;
  let workerPartAt = null;
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(url, options) {
      super(url, options);
      if (options && options.name === "preview-text")
        this.addEventListener("message", () => {
          if (workerPartAt === null) workerPartAt = performance.now();
        });
    }
  };
  const sleep = (ms) => new Promise((settled) => setTimeout(settled, Math.max(0, ms)));
  const frame = () => new Promise((settled) => requestAnimationFrame(() => setTimeout(settled)));
  const until = (test, limitMs = 120_000) =>
    new Promise((settled, failed) => {
      const start = performance.now();
      const check = () => {
        if (test()) settled(performance.now());
        else if (performance.now() - start > limitMs) failed(new Error(`waited ${limitMs} ms in vain`));
        else setTimeout(check, 5);
      };
      check();
    });

  function ticker() {
    let last = performance.now();
    let longest = 0;
    const timer = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }, TICK_MS);
    return { longest: () => Math.max(longest, performance.now() - last), stop: () => clearInterval(timer) };
  }

  /** Resolves once the page has answered every tick for a whole second (or after a minute). */
  async function waitQuiet() {
    const start = performance.now();
    for (;;) {
      const ticks = ticker();
      await sleep(1000);
      ticks.stop();
      if (ticks.longest() < 100 || performance.now() - start > 60_000) return;
    }
  }

  function hasInk(canvas, { left, top, right, bottom }) {
    if (!canvas || canvas.width === 0 || canvas.height === 0) return false;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    const [x, y] = [Math.floor(left * canvas.width), Math.floor(top * canvas.height)];
    const [w, h] = [Math.ceil((right - left) * canvas.width), Math.ceil((bottom - top) * canvas.height)];
    const { data } = context.getImageData(x, y, w, h);
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] > 200 && data[i] + data[i + 1] + data[i + 2] < 300) return true;
    }
    return false;
  }

  const content = () => document.querySelector(".file-preview-dialog .preview-content");

  /** What the preview shows first: its document, picture, lines, player, or a notice instead. */
  function firstContent() {
    const area = content();
    if (!area || area.offsetParent === null) return null;
    if (area.querySelector(".error-notice, .unsupported-notice")) return "notice";
    const frameBody = area.querySelector("iframe.isolated-viewer")?.contentDocument?.body;
    if (frameBody && frameBody.innerText.trim().length > 0) return "document";
    const sheet = area.querySelector(".vue-office-excel canvas");
    if (sheet) {
      const [w, h] = [sheet.clientWidth || 1, sheet.clientHeight || 1];
      const cells = { left: 62 / w, top: 26 / h, right: Math.min(1, 700 / w), bottom: 48 / h };
      return hasInk(sheet, cells) ? "sheet" : null;
    }
    const picture = area.querySelector(".image-viewer img");
    if (picture && picture.complete && picture.naturalWidth > 0) return "picture";
    const lines = area.querySelector(".line-viewer");
    if (lines && lines.innerText.trim().length > 0) return "lines";
    const media = area.querySelector("video, audio");
    if (media && media.readyState >= 2) return "media";
    return null;
  }

  let state = { quiet: false, result: null, closed: false };

  function quiet() {
    state.quiet = false;
    void waitQuiet().then(() => (state.quiet = true));
  }

  async function measure(name) {
    const cell = [...document.querySelectorAll(".el-table__body tr.el-table__row")].find((row) =>
      row.textContent.includes(name),
    )?.cells[1];
    if (!cell) throw new Error(`no row for ${name}`);
    const box = cell.getBoundingClientRect();
    cell.dispatchEvent(
      new MouseEvent("contextmenu", {
        bubbles: true,
        cancelable: true,
        button: 2,
        clientX: box.left + 5,
        clientY: box.top + 5,
      }),
    );
    const entry = () =>
      [...document.querySelectorAll(".result-context-menu__item")].find(
        (item) => item.textContent.trim() === "Preview",
      );
    await until(() => entry());
    performance.clearResourceTimings();
    workerPartAt = null;
    const ticks = ticker();
    const opened = performance.now();
    entry().click();
    let shown = null;
    await until(() => (shown = firstContent()));
    await frame();
    const first = performance.now();
    // The stall covers the whole drawing: the parts drawn after the first one, too.
    await waitQuiet();
    ticks.stop();
    const download = performance
      .getEntriesByType("resource")
      .filter((item) => item.name.includes("/api/download/") && item.responseEnd > 0)
      .map((item) => item.responseEnd)
      .sort((a, b) => a - b)[0];
    const replyAt = download ?? workerPartAt;
    return {
      shown,
      longestStall: ticks.longest(),
      openToFirstContent: first - opened,
      replyToFirstContent: replyAt == null ? null : first - replyAt,
    };
  }

  function open(name) {
    state.result = null;
    measure(name).then(
      (result) => (state.result = result),
      (failure) => (state.result = { failed: String(failure) }),
    );
  }

  function close() {
    state.closed = false;
    (document.activeElement || document.body).dispatchEvent(
      new KeyboardEvent("keydown", { key: "Escape", code: "Escape", bubbles: true, cancelable: true }),
    );
    void until(() => !content() || content().offsetParent === null).then(() => (state.closed = true));
  }

  window.__realPreviewBench = {
    quiet,
    done: () => state.quiet,
    open,
    result: () => state.result,
    close,
    closed: () => state.closed,
  };
})();
