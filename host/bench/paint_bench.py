"""File search paint benchmark in the real program (WebKitGTK), driven by WebKitWebDriver.

    scripts/with-desktop.sh python3 host/bench/paint_bench.py --build BUILD [--runs 5]

The same measurement as `npm run bench:search -- --only paint` in headless chromium: the program
signs in to the web tests' fake server and opens /search with 100-row windows; each round opens it
with icons off and then on, types "e", and then toggles "s" and Backspace four times with real key
presses (each press one search). For each press it takes reply read to rows painted, from the
search benchmark's own in-page probes (web/bench/search-probes.ts). After the presses the same page
writes the same 100 rows four times as a plain HTML table (the engine's floor for that paint) and,
with icons off, four times as the view's own markup without its script (what the view's look costs).
Prints medians over the rounds and the ratios: icons off to the table and to the view's markup,
icons on to icons off.
The engine runs as users run it: WEBKIT_DISABLE_COMPOSITING_MODE is dropped.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
import querrin_host  # noqa: E402  (the real-host tests' helpers: fake server, WebDriver)

TOKEN = "fake-token-7f3a"
ROWS = 100
PRESSES = 4
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
BACKSPACE = "\ue003"
ROW_COUNT = "document.querySelectorAll('.el-table__body tr.el-table__row').length"


def probe_script():
    """The in-page probes as one plain script, made from their TypeScript source by the web build's
    own tools."""
    return subprocess.check_output(["node", "bench/probe-source.mjs"], cwd=querrin_host.WEB_DIR, text=True)


class PaintSession:
    """One driven program, reopened on /search for each sample set."""

    def __init__(self, base):
        self.base = base
        self.host = querrin_host.DrivenHost()

    def open_search(self, icons):
        storage = {"apiBaseUrl": self.base, "access_token": TOKEN, "locale": "en",
                   "pageSizePref": str(ROWS), "loadIcons": "true" if icons else "false"}
        seeds = ", ".join(f"localStorage.setItem({json.dumps(k)}, {json.dumps(v)})" for k, v in storage.items())
        self.host.eval(f"({seeds}, location.assign('/search?bench=' + Date.now()), 1)")
        opened = querrin_host.wait_until(
            lambda: self.host.eval("location.pathname === '/search' && !!document.querySelector('.search-input input')"
                                   " && !window.__bench"), 20)
        if not opened:
            raise AssertionError("the file search did not open")

    def send_keys(self, text):
        found = self.host._request("POST", f"/session/{self.host.session}/element",
                                   {"using": "css selector", "value": ".search-input input"})
        self.host._request("POST", f"/session/{self.host.session}/element/{found[ELEMENT]}/value", {"text": text})

    def replies(self):
        return self.host.eval("window.__bench.received.length")

    def paint_after_reply(self, replies):
        """Reply read to the first paint after it, for the reply after `replies` earlier ones. Rows also
        change while icons arrive, so a paint alone may still belong to the previous window."""
        expression = (f"(() => {{ const b = window.__bench, r = b.received[{replies}];"
                      " const p = r === undefined ? undefined : b.painted.find((t) => t > r);"
                      " return p === undefined ? null : p - r; })()")
        waited = querrin_host.wait_until(lambda: self.host.eval(expression), 20, 0.01)
        if waited is None:
            raise AssertionError("timed out waiting for the next window's paint")
        return waited

    def wait(self, expression, what):
        if not querrin_host.wait_until(lambda: self.host.eval(expression), 20, 0.01):
            raise AssertionError(f"timed out waiting for {what}")

    def floor(self, markup):
        times = self.host.script(
            "const done = arguments[arguments.length - 1];"
            "window.__benchFloorTable(arguments[0]).then(done, (e) => done(String(e)));",
            {"baseUrl": self.base, "rows": ROWS, "count": PRESSES, "token": TOKEN, "markup": markup})
        if not isinstance(times, list):
            raise AssertionError(f"the {markup} floor failed: {times}")
        return times

    def samples(self, probes, icons):
        """Reply to painted for each key press, then the floors' times in the same page: the view's
        markup is copied from a row drawn with icons off, so only that page writes it."""
        self.open_search(icons)
        self.host.eval(f"(eval({json.dumps(probes)}), 1)")
        self.send_keys("e")
        self.wait(f"{ROW_COUNT} >= {ROWS}", "the first window")
        time.sleep(0.3)
        times = []
        for press in range(PRESSES):
            replies = self.replies()
            self.send_keys("s" if press % 2 == 0 else BACKSPACE)
            times.append(self.paint_after_reply(replies))
            time.sleep(0.05)
        markup = None if icons else self.floor("view")
        return times, self.floor("plain"), markup

    def stop(self):
        self.host.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder holding querrin_app")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    querrin_host.APP = os.path.join(os.path.abspath(args.build), "querrin_app")
    os.environ.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
    probes = probe_script()
    server, base = querrin_host.start_fake_server()
    session = None
    off, on, floor, markup = [], [], [], []
    try:
        session = PaintSession(base)
        for _ in range(args.runs):
            for icons, medians in ((False, off), (True, on)):
                times, table, view = session.samples(probes, icons)
                medians.append(statistics.median(times))
                floor.append(statistics.median(table))
                if view:
                    markup.append(statistics.median(view))
    finally:
        if session:
            session.stop()
        server.terminate()
        server.wait(10)
    a, b, c, m = (statistics.median(values) for values in (off, on, floor, markup))
    print(f"\nReal program (WebKitGTK): reply to {ROWS} rows painted, median of {args.runs} alternated"
          f" runs of {PRESSES} key presses:")
    print(f"  plain HTML table (the engine's floor): {c:.2f} ms")
    print(f"  the view's markup written without its script: {m:.2f} ms ({m / c:.2f}x the floor)")
    print(f"  icons off: {a:.2f} ms ({a / c:.2f}x the floor, {a / m:.2f}x the view's markup)")
    print(f"  icons on:  {b:.2f} ms ({b / c:.2f}x the floor, {b / a:.2f}x icons off)")


if __name__ == "__main__":
    main()
