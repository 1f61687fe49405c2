// Installed in the page by the slow-link benchmark, the same in both engines: it types into the
// file search's box as a user would and times the last key to the final rows. Each call starts
// its work and returns at once; the bench polls window.__slowLink.result.
window.__slowLink = {
  result: null,
  box: () => document.querySelector("#search-content-input"),
  shown() {
    const mask = document.querySelector(
      "[data-testid=result-table] .el-loading-mask",
    );
    const busy = Boolean(mask) && mask.style.display !== "none";
    const total = document.querySelector("[data-testid=total]");
    const row = document.querySelector(".el-table__body tr.el-table__row");
    return {
      busy,
      total: total ? total.textContent.trim() : "",
      firstRow: row ? row.textContent.trim() : null,
    };
  },
  input(text) {
    const box = this.box();
    box.value = text;
    box.dispatchEvent(new Event("input", { bubbles: true }));
  },
  /** Resolves once `done` holds, checked every few milliseconds. */
  until(done) {
    return new Promise((resolve) => {
      const check = () => (done() ? resolve() : setTimeout(check, 4));
      check();
    });
  },
  /** The box emptied, and no rows left. */
  clear() {
    this.result = null;
    this.input("");
    this.until(() => this.shown().firstRow === null).then(
      () => (this.result = true),
    );
  },
  /** What the final rows look like for `query`, searched at once (untimed). */
  answerFor(query) {
    this.result = null;
    this.input(query);
    let last = "";
    let steady = 0;
    // Steady for 20 checks: the reply is in and nothing is pending.
    this.until(() => {
      const shown = this.shown();
      const now = JSON.stringify(shown);
      steady =
        now === last && !shown.busy && shown.total !== "" ? steady + 1 : 0;
      last = now;
      return steady >= 20;
    }).then(() => (this.result = this.shown()));
  },
  /** Types `query` a key every `keyMs`; the result is ms from the last key to `expected` shown. */
  type(query, keyMs, expected) {
    this.result = null;
    const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    (async () => {
      let lastKey = 0;
      for (let i = 1; i <= query.length; i++) {
        this.input(query.slice(0, i));
        lastKey = performance.now();
        if (i < query.length) await sleep(keyMs);
      }
      await this.until(() => {
        const shown = this.shown();
        return (
          !shown.busy &&
          shown.total === expected.total &&
          shown.firstRow === expected.firstRow
        );
      });
      this.result = performance.now() - lastKey;
    })();
  },
};
