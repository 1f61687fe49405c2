"""Slow-link benchmark: the file search typed in both engines through a delaying proxy.

    scripts/with-desktop.sh python3 host/bench/slow_link_bench.py --build BUILD [--runs 5]
        [--round-trips 0,150,400] [--key-ms 80] [--preflight-max-age SECONDS]

The fake server sits behind one delaying proxy per round trip (30 % jitter and 1 Mbit/s each way on
the slow ones, web/tests/fake-server/slow-link.mjs). Both engines get the same page script
(slow_link_page.js): for each query it first learns the final rows (untimed), then types the query
afresh a key every KEY_MS, and times the last key to those rows on show. Chromium (Debian's, through
Playwright) shows the front end built into BUILD's static folder from a loopback origin; the
program (BUILD/querrin_app) shows its own embedded copy. Printed per engine and round trip, as
medians over the runs and queries: last key to final rows, and per typed query the connections the
proxy accepted, the searches sent and the preflights of those searches, then the program's time as
a ratio of Chromium's. --preflight-max-age lets the engines keep the fake server's preflight answers
that long (0 by default: every search is preflighted), to see what the preflights cost.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
import querrin_host  # noqa: E402
from fake_client import TOKEN, open_signed_in  # noqa: E402

PAGE_SCRIPT = open(os.path.join(os.path.dirname(__file__), "slow_link_page.js"), encoding="utf-8").read()
QUERIES = ("report 2023", "invoice", "summary notes")
STORAGE = {"access_token": TOKEN, "locale": "en"}
READY = "!!document.querySelector('#search-content-input')"


def http(method, url):
    with urllib.request.urlopen(urllib.request.Request(url, method=method), timeout=30) as reply:
        return json.loads(reply.read() or b"null")


class ChromiumPage:
    """Debian's chromium through the Playwright runner of web/bench."""

    def __init__(self, static_dir):
        self.process = subprocess.Popen(
            ["node", "bench/slow-link-chromium.mjs", static_dir], cwd=querrin_host.WEB_DIR,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self._answer()

    def _answer(self):
        reply = json.loads(self.process.stdout.readline())
        if "error" in reply:
            raise AssertionError(reply["error"])
        return reply["value"]

    def _send(self, command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        return self._answer()

    def open(self, base):
        self._send({"open": "/search", "storage": {"apiBaseUrl": base, **STORAGE}})
        if not querrin_host.wait_until(lambda: self.eval(READY), 20):
            raise AssertionError("the file search did not open in chromium")
        self._send({"install": PAGE_SCRIPT})

    def eval(self, expression):
        return self._send({"eval": expression})

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)


class ProgramPage:
    """The program under WebKitWebDriver."""

    def __init__(self):
        self.host = querrin_host.DrivenHost()

    def open(self, base):
        open_signed_in(self.host, base, "/search", READY)
        self.host.script(PAGE_SCRIPT + "\narguments[arguments.length - 1](true);")

    def eval(self, expression):
        return self.host.eval(expression)

    def stop(self):
        self.host.stop()


def result(page, call, timeout=120):
    page.eval(f"(window.__slowLink.{call}, 1)")
    value = querrin_host.wait_until(lambda: page.eval("window.__slowLink.result"), timeout, 0.02)
    if value is None:
        raise AssertionError(f"{call} gave nothing within {timeout} s")
    return value


def measure(page, link, rtt, urls, runs, key_ms):
    """Per typed query: (ms last key to final rows, connections, searches, preflights)."""
    page.open(link)
    typed = []
    for query in QUERIES:
        expected = result(page, f"answerFor({json.dumps(query)})")
        for _ in range(runs):
            result(page, "clear()")
            time.sleep(0.3 + rtt / 1000)  # what the box's emptying set off has ended
            http("POST", urls["control"] + "/reset")
            http("DELETE", urls["fake"] + "/__fake/log")
            ms = result(page, f"type({json.dumps(query)}, {key_ms}, {json.dumps(expected)})")
            log = http("GET", urls["fake"] + "/__fake/log")
            searches = sum(1 for e in log if e["method"] == "POST" and e["path"] == "/api/search")
            preflights = sum(1 for e in log if e["method"] == "OPTIONS" and e["path"] == "/api/search")
            connections = http("GET", urls["control"] + "/connections")[str(rtt)]
            typed.append((ms, connections, searches, preflights))
    return typed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--round-trips", default="0,150,400")
    parser.add_argument("--key-ms", type=int, default=80)
    parser.add_argument("--engines", default="chromium,querrin_app")
    parser.add_argument("--static", help="front end for chromium (default: the repo's static/)")
    parser.add_argument("--preflight-max-age", type=int, default=0)
    args = parser.parse_args()
    querrin_host.APP = os.path.abspath(os.path.join(args.build, "querrin_app"))
    static_dir = os.path.abspath(args.static or os.path.join(querrin_host.WEB_DIR, "..", "static"))
    round_trips = [int(ms) for ms in args.round_trips.split(",")]

    link_server = subprocess.Popen(
        ["node", "tests/fake-server/slow-link.mjs", "--round-trips", args.round_trips,
         "--preflight-max-age", str(args.preflight_max_age)],
        cwd=querrin_host.WEB_DIR, stdout=subprocess.PIPE, text=True)
    try:
        urls = json.loads(link_server.stdout.readline())
        figures = {}
        makers = {"chromium": lambda: ChromiumPage(static_dir), "querrin_app": ProgramPage}
        for engine in args.engines.split(","):
            page = makers[engine]()
            try:
                for rtt in round_trips:
                    figures[(engine, rtt)] = measure(page, urls["links"][str(rtt)], rtt, urls, args.runs,
                                                     args.key_ms)
            finally:
                page.stop()
    finally:
        link_server.terminate()
        link_server.wait(timeout=20)

    print(f"slow link: queries {', '.join(QUERIES)}; a key every {args.key_ms} ms; {args.runs} runs each; "
          f"load average {os.getloadavg()[0]:.1f}")
    print(f"{'engine':<12} {'rtt ms':>6} {'last key to rows ms':>20} {'connections':>12} {'searches':>9} "
          f"{'preflights':>11}")
    for (engine, rtt), typed in figures.items():
        med = [statistics.median(column) for column in zip(*typed)]
        print(f"{engine:<12} {rtt:>6} {med[0]:>20.0f} {med[1]:>12.1f} {med[2]:>9.1f} {med[3]:>11.1f}")
    for rtt in round_trips:
        if ("chromium", rtt) not in figures or ("querrin_app", rtt) not in figures:
            continue
        chromium = statistics.median(t[0] for t in figures[("chromium", rtt)])
        program = statistics.median(t[0] for t in figures[("querrin_app", rtt)])
        print(f"rtt {rtt} ms: querrin_app / chromium = {program / chromium:.2f}")


if __name__ == "__main__":
    main()
