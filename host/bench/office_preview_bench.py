"""Office preview benchmark in the real program (WebKitGTK), driven by WebKitWebDriver.

    scripts/with-desktop.sh python3 host/bench/office_preview_bench.py --build BUILD [--runs 5] [--hold 2000]

The same measurement as `npm run bench:office` in headless chromium, with the same in-page probes
(web/bench/office-probes.js) and files (web/bench/office-files.json, made by the fake server): the
program signs in to the web tests' fake server, opens /search listing a 20 MB workbook and a 50 MB
PDF, and previews each from its row. Prints, per file, medians of the longest time the page did not
answer, click and reply to the first content drawn, the scroll to the end, Escape, and Escape
pressed while the file is still on its way (the fake holds its reply back) with the longest stall
after that close.
With --first-use it previews instead the small real files of the preview fixtures twice each in a
fresh document per run, and prints for the first preview of each kind (which also loads its
viewer's code) and the second the longest stall, click to first content and click to the download.
The engine runs as users run it: WEBKIT_DISABLE_COMPOSITING_MODE is dropped.
"""

import argparse
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
import querrin_host  # noqa: E402  (the real-host tests' helpers: fake server, WebDriver)
from fake_client import FakeClient, file_row, open_signed_in, type_into  # noqa: E402

ROWS = "document.querySelectorAll('.el-table__body tr.el-table__row').length"
FIGURES = [("longestStall", "longest stall"), ("openToFirstContent", "click to first content"),
           ("replyToFirstContent", "reply to first content"), ("scrollToEnd", "scroll to the end"),
           ("escape", "Escape"), ("escapeWhileLoading", "Escape while loading"),
           ("stallAfterClose", "then longest stall")]
FIRST_USE_FILES = ["report.pdf", "slides.pptx", "budget.xlsx", "report.docx"]
FIRST_USE_FIGURES = [("longestStall", "longest stall"), ("openToFirstContent", "click to first content"),
                     ("openToDownload", "click to download")]
PREVIEW_FOLDER = "/srv/preview"


def read(path):
    with open(os.path.join(querrin_host.WEB_DIR, path), encoding="utf-8") as source:
        return source.read()


def poll_result(host):
    # A poll that comes during a stall longer than WebDriver's 30 s counts as not yet.
    try:
        return host.eval("window.__officeResult")
    except TimeoutError:
        return None


def run_in_page(host, call):
    """Starts `call` (a promise of the probes) and polls for its result: one WebDriver call must not
    wait out a whole preview."""
    host.eval(f"(window.__officeResult = null, {call}.then((r) => (window.__officeResult = r),"
              " (e) => (window.__officeResult = String(e))), 1)")
    result = querrin_host.wait_until(lambda: poll_result(host), 240, 0.2)
    if not isinstance(result, dict):
        raise AssertionError(f"{call}: {result}")
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder holding querrin_app")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--hold", type=int, default=2000, help="ms the preview stays open after its first content")
    parser.add_argument("--early", type=int, default=300, help="ms after the click that the early Escape comes")
    parser.add_argument("--slow", type=int, default=1000, help="ms the fake holds back the early-closed reply")
    parser.add_argument("--first-use", action="store_true", help="the small fixture files, first and second preview")
    args = parser.parse_args()
    querrin_host.APP = os.path.join(os.path.abspath(args.build), "querrin_app")
    os.environ.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
    probes = read("bench/office-probes.js")
    bench = json.loads(read("bench/office-files.json"))
    server, base = querrin_host.start_fake_server()
    fake = FakeClient(base)
    host = None
    if args.first_use:
        samples = {f"{name}, {turn}": [] for name in FIRST_USE_FILES for turn in ("first", "second")}
    else:
        samples = {file["name"]: [] for file in bench["files"]}
    try:
        rows = []
        for file in [] if args.first_use else bench["files"]:
            path = f"{bench['folder']}/{file['name']}"
            made = fake.call("/__big-office-files", {"full_path": path, "kind": file["kind"], "bytes": file["bytes"]})
            rows.append(file_row(path, made["size"]))
        if args.first_use:
            rows = [file_row(f"{PREVIEW_FOLDER}/{name}", 1000) for name in FIRST_USE_FILES]
        fake.script("POST", "/api/search", body={"data": rows, "total": len(rows)})
        host = querrin_host.DrivenHost()
        for run in range(args.runs):
            # A fresh document per run: the first preview of a kind also loads its viewer's code.
            # Ready only in the new document: the old one shows a search box too.
            open_signed_in(host, base, f"/search?run={run}",
                           f"location.search === '?run={run}' && !!document.querySelector('.search-input input')"
                           " && !window.__officeBench")
            host.eval(f"(eval({json.dumps(probes)}), 1)")
            type_into(host, ".search-input input", "bench")
            if not querrin_host.wait_until(lambda: host.eval(ROWS) == len(rows), 20):
                raise AssertionError("the search did not list the files")
            for name in FIRST_USE_FILES if args.first_use else []:
                for turn in ("first", "second"):
                    sample = run_in_page(host, f"window.__officeBench.firstUse({json.dumps(name)})")
                    print(f"  run {run + 1}, {name}, {turn}: "
                          f"{json.dumps({k: v if v is None else round(v) for k, v in sample.items()})}", flush=True)
                    samples[f"{name}, {turn}"].append(sample)
            for file in [] if args.first_use else bench["files"]:
                name = json.dumps(file["name"])
                sample = run_in_page(host, f"window.__officeBench.run({name}, {args.hold})")
                fake.script("GET", f"/api/download/{bench['folder']}/{file['name']}", delayMs=args.slow, times=1)
                sample.update(run_in_page(host, f"window.__officeBench.closeEarly({name}, {args.early})"))
                print(f"  run {run + 1}, {file['name']}: "
                      f"{json.dumps({k: v if v is None else round(v) for k, v in sample.items()})}", flush=True)
                samples[file["name"]].append(sample)
    finally:
        if host:
            host.stop()
        server.terminate()
        server.wait(10)
    print(f"\nReal program (WebKitGTK), median of {args.runs} runs:")
    for name, runs in samples.items():
        def ms(key):
            values = [run[key] for run in runs if run.get(key) is not None]
            return f"{statistics.median(values):.0f} ms" if values else "n/a"
        figures = FIRST_USE_FIGURES if args.first_use else FIGURES
        print(f"  {name:<20} " + ", ".join(f"{label} {ms(key)}" for key, label in figures))


if __name__ == "__main__":
    main()
