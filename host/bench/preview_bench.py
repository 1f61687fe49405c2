"""Preview benchmark in the real program (WebKitGTK), driven by WebKitWebDriver.

    scripts/with-desktop.sh python3 host/bench/preview_bench.py --build BUILD [--runs 5] [--hold 2000]
        [--files cli.md,fs.html]

The same measurement as `npm run bench:preview` in headless chromium, with the same in-page probes
(web/bench/preview-probes.js) and files (web/bench/preview-files.json, made by the fake server): the
program signs in to the web tests' fake server, opens /search listing the three files, and previews
each from its row: a 50 MB log, a 1 MB source file and a 10 MB JSON file, and the real files of
Debian packages that preview-files.json names (Markdown, an HTML manual, a CSV, a PDF). Prints, per
file, medians of the longest time the page did not answer, the time from the reply to the first
content painted and the time Escape took to close the preview.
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


def read(path):
    with open(os.path.join(querrin_host.WEB_DIR, path), encoding="utf-8") as source:
        return source.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder holding querrin_app")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--hold", type=int, default=2000, help="ms the preview stays open after its first lines")
    parser.add_argument("--files", help="only the files of these names, separated by commas")
    args = parser.parse_args()
    querrin_host.APP = os.path.join(os.path.abspath(args.build), "querrin_app")
    os.environ.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
    probes = read("bench/preview-probes.js")
    bench = json.loads(read("bench/preview-files.json"))
    if args.files:
        bench["files"] = [file for file in bench["files"] if file["name"] in args.files.split(",")]
    server, base = querrin_host.start_fake_server()
    fake = FakeClient(base)
    host = None
    samples = {file["name"]: [] for file in bench["files"]}
    try:
        rows = []
        for file in bench["files"]:
            path = f"{bench['folder']}/{file['name']}"
            if "path" in file:
                with open(file["path"], "rb") as real:
                    data = real.read()
                fake.serve_file(path, data, "application/octet-stream")
                rows.append(file_row(path, len(data)))
                continue
            made = fake.call("/__big-files", {"full_path": path, "kind": file["kind"], "bytes": file["bytes"]})
            rows.append(file_row(path, made["size"]))
        fake.script("POST", "/api/search", body={"data": rows, "total": len(rows)})
        host = querrin_host.DrivenHost()
        for run in range(args.runs):
            # A fresh document per run: the first code preview also loads and starts the highlighter.
            # Ready only in the new document: the old one shows a search box too.
            open_signed_in(host, base, f"/search?run={run}",
                           f"location.search === '?run={run}' && !!document.querySelector('.search-input input')"
                           " && !window.__previewBench")
            host.eval(f"(eval({json.dumps(probes)}), 1)")
            type_into(host, ".search-input input", "bench")
            if not querrin_host.wait_until(lambda: host.eval(ROWS) == len(rows), 20):
                raise AssertionError("the search did not list the files")
            for file in bench["files"]:
                # Started and then polled: one WebDriver call must not wait out a whole 50 MB preview.
                host.eval(f"(window.__previewResult = null, window.__previewBench.run({json.dumps(file['name'])},"
                          f" {args.hold}).then((r) => (window.__previewResult = r),"
                          " (e) => (window.__previewResult = String(e))), 1)")
                sample = querrin_host.wait_until(lambda: host.eval("window.__previewResult"), 180, 0.2)
                if not isinstance(sample, dict):
                    raise AssertionError(f"{file['name']}: {sample}")
                print(f"  run {run + 1}, {file['name']}: {json.dumps({k: v if v is None else round(v) for k, v in sample.items()})}",
                      flush=True)
                samples[file["name"]].append(sample)
    finally:
        if host:
            host.stop()
        server.terminate()
        server.wait(10)
    print(f"\nReal program (WebKitGTK), median of {args.runs} runs:")
    for name, runs in samples.items():
        def ms(key):
            values = [run[key] for run in runs if run[key] is not None]
            return f"{statistics.median(values):.0f} ms" if values else "n/a"
        worst = max(run["longestStall"] for run in runs)
        print(f"  {name:<16} longest stall {ms('longestStall')}, reply to first content {ms('replyToFirstLines')}"
              f" (opening to first content {ms('openToFirstLines')}), Escape {ms('escape')}; worst stall {worst:.0f} ms")


if __name__ == "__main__":
    main()
