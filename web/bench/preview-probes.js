// In-page probes of the preview benchmark, plain script for both engines (Chromium through
// Playwright, the real program through WebKitWebDriver). `window.__previewBench.run(name, holdMs)`
// previews the file search's row `name` as a user would (from the row's menu), scrolls a
// text to its middle, its end and back, presses Escape `holdMs` after the first lines, and resolves
// with: the longest time the page did not answer (gaps between 10 ms ticks, from the click to 300 ms
// after the close), reply to first content painted (lines, markup, cells or a PDF page), click to first content, and Escape to the
// first frame without the preview's content. A key due while the page is busy is late by that
// much, so the Escape time counts from when it was due.
(() => {
  const TICK_MS = 10;
  // The preview receives its file in a worker, whose download the page's resource timing does not
  // list: the body's end is when the worker's last part reaches the page.
  let bodyEnd = null;
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(url, options) {
      super(url, options);
      if (options && options.name === "preview-text")
        this.addEventListener("message", (event) => {
          if (event.data && event.data.type === "end") bodyEnd = performance.now();
        });
    }
  };
  const frame = () => new Promise((settled) => requestAnimationFrame(() => setTimeout(settled)));
  const key = (name, code) =>
    (document.activeElement || document.body).dispatchEvent(
      new KeyboardEvent("keydown", { key: name, code, bubbles: true, cancelable: true }),
    );
  const until = (test) =>
    new Promise((settled) => {
      const check = () => (test() ? settled(performance.now()) : requestAnimationFrame(check));
      check();
    });
  // The first content of each kind of preview: text rows, the markup frame's first part,
  // a table's cells, a PDF page's canvas.
  const shownContent = () => {
    const shown = document.querySelector(".file-preview-dialog .preview-content");
    if (!shown) return null;
    const rows = shown.querySelector(".line-rows .row-block");
    if (rows && rows.textContent.length > 0) return rows;
    // A frame the page fills has content once its body has; one given its whole document (the
    // earlier way, not readable from the page) once it has that document.
    const frame = shown.querySelector(".markup-content");
    const filled = frame && frame.contentDocument;
    if (filled ? filled.body && filled.body.firstChild : frame && frame.srcdoc) return frame;
    const canvas = shown.querySelector(".vue-office-pdf-wrapper canvas");
    return shown.querySelector(".csv-table td") || (canvas && canvas.width > 0 ? canvas : null);
  };

  async function run(name, holdMs) {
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
    bodyEnd = null;

    let last = performance.now();
    let longest = 0;
    const ticker = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }, TICK_MS);

    const opened = performance.now();
    menuEntry().click();
    await until(() => shownContent());
    await frame();
    const firstLines = performance.now();
    const fetched = performance
      .getEntriesByType("resource")
      .find((entry) => entry.name.includes("/api/download/"));
    const replyEnd = fetched ? fetched.responseEnd : bodyEnd;

    const viewer = document.querySelector(".file-preview-dialog .line-viewer");
    for (const place of viewer ? [0.5, 1, 0] : []) {
      viewer.scrollTop = place * viewer.scrollHeight;
      await frame();
    }

    const escapeDue = firstLines + holdMs;
    await new Promise((settled) => setTimeout(settled, Math.max(0, escapeDue - performance.now())));
    key("Escape", "Escape");
    await until(() => !shownContent());
    await frame();
    const closed = performance.now();
    await new Promise((settled) => setTimeout(settled, 300));
    clearInterval(ticker);
    return {
      longestStall: longest,
      replyToFirstLines: replyEnd === null ? null : firstLines - replyEnd,
      openToFirstLines: firstLines - opened,
      escape: closed - escapeDue,
    };
  }

  window.__previewBench = { run };
})();
