// In-page probes of the office preview benchmark, plain script for both engines (Chromium through
// Playwright, the real program through WebKitWebDriver). `window.__officeBench.run(name, holdMs)`
// previews the file search's row `name` from the row's menu as a user would, waits for the first
// content drawn (ink in the first sheet row's cells, or on the first PDF page), scrolls to the end
// (the sheet redrawn at its last row, or the last PDF page drawn), presses Escape `holdMs` after the
// first content and resolves with the longest time the page did not answer (gaps between 10 ms
// ticks, from the click to 300 ms after the close), click and reply to first content, the scroll to
// the end, and Escape (from when it was due) to the first frame without the viewer.
// `window.__officeBench.closeEarly(name, afterMs)` opens the same preview, presses Escape `afterMs`
// after the click, while the file still loads, and resolves with Escape to the viewer gone and the
// longest stall in the 4 s after that: the work of a closed preview that still holds the page.
(() => {
  const TICK_MS = 10;
  const LINGER_MS = 4000;
  const viewerSelector = ".file-preview-dialog .office-viewer";
  const frame = () => new Promise((settled) => requestAnimationFrame(() => setTimeout(settled)));
  const sleep = (ms) => new Promise((settled) => setTimeout(settled, Math.max(0, ms)));
  const key = (name, code) =>
    (document.activeElement || document.body).dispatchEvent(
      new KeyboardEvent("keydown", { key: name, code, bubbles: true, cancelable: true }),
    );
  const until = (test, limitMs = 180_000) =>
    new Promise((settled, failed) => {
      const start = performance.now();
      const check = () => {
        if (test()) settled(performance.now());
        else if (performance.now() - start > limitMs) failed(new Error(`waited ${limitMs} ms in vain`));
        else requestAnimationFrame(check);
      };
      check();
    });

  /** Longest gap between ticks from now until `stop()`. */
  function ticker() {
    let last = performance.now();
    let longest = 0;
    const timer = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }, TICK_MS);
    return {
      longest: () => longest,
      stop: () => clearInterval(timer),
    };
  }

  /** Waits until the page has answered every tick for a whole second (work of a run before ended). */
  async function quiet() {
    const start = performance.now();
    for (;;) {
      const ticks = ticker();
      await sleep(1000);
      ticks.stop();
      if (ticks.longest() < 100 || performance.now() - start > 60_000) return;
    }
  }

  /** Whether a canvas holds dark pixels (drawn text) in the given part of it (fractions of its size). */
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

  // The sheet: its cells begin below the 25 px header row and right of the 60 px row numbers.
  function sheetCanvas() {
    return document.querySelector(".file-preview-dialog .vue-office-excel canvas");
  }
  function sheetRowRegion(canvas) {
    const [w, h] = [canvas.clientWidth || 1, canvas.clientHeight || 1];
    return { left: 62 / w, top: 26 / h, right: Math.min(1, 700 / w), bottom: 48 / h };
  }
  // The PDF: text lines lie in the top part of each page; pictures lie below.
  const pdfTextRegion = { left: 0, top: 0.03, right: 1, bottom: 0.2 };
  function pdfPages() {
    return [...document.querySelectorAll(".file-preview-dialog .vue-office-pdf-wrapper canvas")];
  }

  const viewers = {
    sheet: {
      firstContent() {
        const canvas = sheetCanvas();
        return !!canvas && hasInk(canvas, sheetRowRegion(canvas));
      },
      async scrollToEnd() {
        const bar = document.querySelector(".file-preview-dialog .x-spreadsheet-scrollbar.vertical");
        if (!bar) return null;
        const start = performance.now();
        const scrolled = new Promise((settled) => bar.addEventListener("scroll", settled, { once: true }));
        bar.scrollTop = bar.scrollHeight;
        await scrolled;
        await frame();
        const canvas = sheetCanvas();
        await until(() => hasInk(canvas, sheetRowRegion(canvas)));
        return performance.now() - start;
      },
    },
    pdf: {
      firstContent() {
        const first = pdfPages().find((canvas) => canvas.getAttribute("data-id") === "1");
        return hasInk(first, pdfTextRegion);
      },
      async scrollToEnd() {
        const container = document.querySelector(".file-preview-dialog .vue-office-pdf");
        const wrapper = container?.querySelector(".vue-office-pdf-wrapper");
        if (!wrapper) return null;
        const start = performance.now();
        container.scrollTop = container.scrollHeight;
        // The last page's bottom meets the wrapper's bottom padding (30 px).
        await until(() => {
          const last = pdfPages().at(-1);
          return (
            !!last &&
            last.offsetTop + last.offsetHeight >= wrapper.clientHeight - 31 &&
            hasInk(last, pdfTextRegion)
          );
        });
        await frame();
        return performance.now() - start;
      },
    },
  };

  function viewerFor(name) {
    return /\.pdf$/i.test(name) ? viewers.pdf : viewers.sheet;
  }

  /** The first content of any office preview: text in the Word or PowerPoint frame, ink on a canvas. */
  function anyFirstContent() {
    const viewer = document.querySelector(viewerSelector);
    if (!viewer) return false;
    if (viewer.tagName === "IFRAME") return (viewer.contentDocument?.body?.innerText.trim().length ?? 0) > 0;
    const canvas = viewer.querySelector("canvas");
    if (!canvas) return false;
    const whole = { left: 0, top: 0, right: 1, bottom: 1 };
    return canvas.closest(".vue-office-pdf") ? hasInk(canvas, whole) : hasInk(canvas, sheetRowRegion(canvas));
  }

  /** Opens the preview of row `name` from its menu; resolves with the time of the click. */
  async function openFromRow(name) {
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
    const menuEntry = () =>
      [...document.querySelectorAll(".result-context-menu__item")].find(
        (item) => item.textContent.trim() === "Preview",
      );
    await until(() => menuEntry());
    performance.clearResourceTimings();
    const opened = performance.now();
    menuEntry().click();
    return opened;
  }

  /** Presses Escape when it is due and resolves with the time from then to the first frame without the viewer. */
  async function escapeAt(due) {
    await sleep(due - performance.now());
    key("Escape", "Escape");
    await until(() => !document.querySelector(viewerSelector));
    await frame();
    return performance.now() - due;
  }

  async function run(name, holdMs) {
    await quiet();
    const viewer = viewerFor(name);
    const ticks = ticker();
    const opened = await openFromRow(name);
    await until(() => viewer.firstContent());
    await frame();
    const firstContent = performance.now();
    const reply = performance
      .getEntriesByType("resource")
      .find((entry) => entry.name.includes("/api/download/"));
    const scrollToEnd = await viewer.scrollToEnd();
    const escape = await escapeAt(firstContent + holdMs);
    await sleep(300);
    ticks.stop();
    return {
      longestStall: ticks.longest(),
      openToFirstContent: firstContent - opened,
      replyToFirstContent: reply && reply.responseEnd > 0 ? firstContent - reply.responseEnd : null,
      scrollToEnd,
      escape,
    };
  }

  async function closeEarly(name, afterMs) {
    await quiet();
    const opened = await openFromRow(name);
    await until(() => document.querySelector(viewerSelector));
    const escapeWhileLoading = await escapeAt(opened + afterMs);
    const ticks = ticker();
    await sleep(LINGER_MS);
    ticks.stop();
    return { escapeWhileLoading, stallAfterClose: ticks.longest() };
  }

  /**
   * A small file previewed and closed at once: the longest stall from the click to 300 ms after its
   * first content, click to first content, and click to the start of its download. The first
   * preview of a kind in a page also loads and starts its viewer's code.
   */
  async function firstUse(name) {
    await quiet();
    const ticks = ticker();
    const opened = await openFromRow(name);
    await until(() => anyFirstContent());
    await frame();
    const firstContent = performance.now();
    await sleep(300);
    ticks.stop();
    const download = performance
      .getEntriesByType("resource")
      .find((entry) => entry.name.includes("/api/download/"));
    await escapeAt(performance.now());
    return {
      longestStall: ticks.longest(),
      openToFirstContent: firstContent - opened,
      openToDownload: download ? download.startTime - opened : null,
    };
  }

  window.__officeBench = { run, closeEarly, firstUse };
})();
