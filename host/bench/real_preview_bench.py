"""Real-files preview benchmark in the real program (WebKitGTK), driven by WebKitWebDriver.

    scripts/with-desktop.sh python3 host/bench/real_preview_bench.py --build BUILD [--runs 3] [--files A,B]

The same measurement as `npm run bench:real-preview` in headless Chromium, with the same in-page
probes (web/bench/real-preview-probes.js) and files (web/bench/real-preview-files.json): the Word
documents and workbooks of the shared fixtures (made by LibreOffice), a 30 MB SVG and a 30 MB log
made by the fake server, a clip and the same clip cut after 5 KB. The program signs in to the web
tests' fake server, opens /search listing them and, in a fresh document per run whose viewers' code
the two small office files have loaded first, previews each from its row. Prints, per file, medians
of the longest time the page did not answer (from the click until the page has been quiet for a
second after the first content), click and reply to first content, and the PSS of the web process
before the preview, the highest while it was open, and after it closed (the lowest of five readings
a second apart once the page is quiet again).
The engine runs as users run it: WEBKIT_DISABLE_COMPOSITING_MODE is dropped.
"""

import argparse
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
import querrin_host  # noqa: E402  (the real-host tests' helpers: fake server, WebDriver)
from fake_client import FakeClient, file_row, open_signed_in, type_into  # noqa: E402
from web_processes import engine_processes, pss_mb  # noqa: E402

FIXTURES = os.environ.get("QUERRIN_PREVIEW_FIXTURES") or os.path.abspath(os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "shared", "fixtures", "preview"))
ROWS = "document.querySelectorAll('.el-table__body tr.el-table__row').length"
BENCH = "window.__realPreviewBench"
WARM_UP = ["business-letter.docx", "debian-releases.xlsx"]


def read(path):
    with open(os.path.join(querrin_host.WEB_DIR, path), encoding="utf-8") as source:
        return source.read()


def patient_eval(host, expression):
    """None for a call that came during a stall longer than WebDriver's 30 s: not yet."""
    try:
        return host.eval(expression)
    except TimeoutError:
        return None


def wait_in_page(host, expression, timeout=240):
    value = querrin_host.wait_until(lambda: patient_eval(host, expression), timeout, 0.1)
    if not value:
        raise AssertionError(f"{expression} still false after {timeout} s")
    return value


def serve(fake, bench):
    rows = []
    for file in bench["files"]:
        path = f"{bench['folder']}/{file['name']}"
        if "fixture" in file:
            with open(os.path.join(FIXTURES, file["fixture"]), "rb") as source:
                data = source.read()[:file.get("cutAt")]
            fake.serve_file(path, data, file.get("contentType", "application/octet-stream"))
            size = len(data)
        else:
            size = fake.call("/__big-files", {"full_path": path, "kind": file["kind"], "bytes": file["bytes"]})["size"]
        rows.append(file_row(path, size))
    return rows


def preview_once(host, web_pid, name):
    host.eval(f"({BENCH}.quiet(), 1)")
    wait_in_page(host, f"{BENCH}.done()")
    before = pss_mb(web_pid)
    host.eval(f"({BENCH}.open({json.dumps(name)}), 1)")
    during = before
    deadline = time.monotonic() + 240
    result = None
    while not result:
        during = max(during, pss_mb(web_pid))
        result = patient_eval(host, f"{BENCH}.result()")
        if time.monotonic() > deadline:
            raise AssertionError(f"{name}: no result")
        if not result:
            time.sleep(0.1)
    if "failed" in result:
        raise AssertionError(f"{name}: {result['failed']}")
    host.eval(f"({BENCH}.close(), 1)")
    wait_in_page(host, f"{BENCH}.closed()")
    host.eval(f"({BENCH}.quiet(), 1)")
    wait_in_page(host, f"{BENCH}.done()")
    after = before + during
    for _ in range(5):
        after = min(after, pss_mb(web_pid))
        time.sleep(1)
    return {**result, "memoryBefore": before, "memoryDuring": during, "memoryAfter": after}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder holding querrin_app")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--files", help="only the files of these names, separated by commas")
    args = parser.parse_args()
    querrin_host.APP = os.path.join(os.path.abspath(args.build), "querrin_app")
    os.environ.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
    probes = read("bench/real-preview-probes.js")
    bench = json.loads(read("bench/real-preview-files.json"))
    names = [file["name"] for file in bench["files"] if not args.files or file["name"] in args.files.split(",")]
    server, base = querrin_host.start_fake_server()
    fake = FakeClient(base)
    host = None
    samples = {name: [] for name in names}
    try:
        rows = serve(fake, bench)
        fake.script("POST", "/api/search", body={"data": rows, "total": len(rows)})
        host = querrin_host.DrivenHost()
        for run in range(args.runs):
            # Ready only in the new document: the old one shows a search box too.
            open_signed_in(host, base, f"/search?run={run}",
                           f"location.search === '?run={run}' && !!document.querySelector('.search-input input')"
                           f" && !{BENCH}")
            host.eval(f"(eval({json.dumps(probes)}), 1)")
            type_into(host, ".search-input input", "bench")
            if not querrin_host.wait_until(lambda: host.eval(ROWS) == len(rows), 20):
                raise AssertionError("the search did not list the files")
            web_pid = engine_processes(host)["web"]
            for name in WARM_UP:
                preview_once(host, web_pid, name)
            for name in names:
                sample = preview_once(host, web_pid, name)
                samples[name].append(sample)
                print(f"  run {run + 1}, {name}: "
                      f"{json.dumps({k: round(v) if isinstance(v, float) else v for k, v in sample.items()})}",
                      flush=True)
    finally:
        if host:
            host.stop()
        server.terminate()
        server.wait(10)
    print(f"\nWebKitGTK (the real program), median of {args.runs} runs, "
          f"load average {' '.join(f'{n:.2f}' for n in os.getloadavg())}:")
    for name, found in samples.items():
        print(f"  {summary(name, found)}")


def summary(name, found):
    def of(key):
        values = [sample[key] for sample in found if isinstance(sample.get(key), (int, float))]
        return statistics.median(values) if values else None

    def ms(key):
        return "n/a" if of(key) is None else f"{of(key):.0f} ms"

    def mb(key):
        return "n/a" if of(key) is None else f"{of(key):.0f}"
    shown = "/".join(sorted({str(sample.get("shown")) for sample in found}))
    return (f"{name:<21} {shown:<8} longest stall {ms('longestStall')}, "
            f"reply to first content {ms('replyToFirstContent')} (click {ms('openToFirstContent')}), "
            f"memory {mb('memoryBefore')} / {mb('memoryDuring')} / {mb('memoryAfter')} MB")


if __name__ == "__main__":
    main()
