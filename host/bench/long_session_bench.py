"""Long-session benchmark of the real program (WebKitGTK), driven by WebKitWebDriver.

    scripts/with-desktop.sh python3 host/bench/long_session_bench.py --build BUILD [--cycles 200]
        [--mark-every 50] [--early-closes 20] [--kinds text,image,pdf,word,workbook,presentation,video,markdown]
        [--no-compositing]

The program signs in to the web tests' fake server and works through `--cycles` cycles, each a new
search and then a preview of every viewer kind (text, image, PDF, Word, spreadsheet, presentation,
video, Markdown; `--kinds` names fewer, to see which of them grows) from its row's menu, each left
until drawn and closed with Escape. Then `--early-closes` PDF
previews are closed as soon as their file has reached the page, before it is drawn. Printed: the
PSS of the program, its web process and its network process at the start, every `--mark-every`
cycles and after the early closes (each the lowest of eleven readings over the 30 seconds after the
web process has gone quiet), the growth per 100 cycles after the first 50 (the slope through
those marks), and the median and largest time from the PDF's reply to its first page drawn and to
its loading mask gone.
The engine runs as users run it: WEBKIT_DISABLE_COMPOSITING_MODE is dropped, unless
`--no-compositing` sets it. (Where GL can only be software, as under Xvfb, the program itself
paints without compositing.)
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
import querrin_host  # noqa: E402  (the real-host tests' helpers: fake server, WebDriver)
from fake_client import (  # noqa: E402
    PREVIEW_DRAWN as READY, PRESS_ESCAPE as ESCAPE, FakeClient, choose_from_row_menu, file_row, open_signed_in,
    type_into)
from test_pdf_closed_before_drawn import CLOSE_ONCE_ARRIVED, PREVIEW_SHOWN as SHOWN  # noqa: E402
from web_processes import cpu_seconds, engine_processes, pss_mb  # noqa: E402

# Beside the clone, or where QUERRIN_PREVIEW_FIXTURES says for a clone kept elsewhere.
FIXTURES = os.environ.get("QUERRIN_PREVIEW_FIXTURES") or os.path.abspath(os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "shared", "fixtures", "preview"))
FOLDER = "/srv/session"
TEXT = "".join(f"line {n} of a plain text file\n" for n in range(2000)).encode()
MARKDOWN = "".join(f"## Part {n}\n\nA paragraph with *emphasis*, `code` and a [link](https://example.com/{n}).\n\n"
                   "- one\n- two\n\n" for n in range(40)).encode()
# The files previewed in each cycle, by kind; `data` None is read from the shared fixtures.
KINDS = {"text": ("notes.txt", "text/plain", TEXT), "image": ("photo.png", "image/png", None),
         "pdf": ("report.pdf", "application/pdf", None),
         "word": ("report.docx", "application/octet-stream", None),
         "workbook": ("budget.xlsx", "application/octet-stream", None),
         "presentation": ("slides.pptx", "application/octet-stream", None),
         "video": ("clip.webm", "video/webm", None), "markdown": ("README.md", "text/markdown", MARKDOWN)}

ROWS = "document.querySelectorAll('.el-table__body tr.el-table__row').length"
# Notes the moment the PDF's first page is drawn (the viewer has drawn it and the loading mask
# begins to fade) and the moment the mask is gone, 0.3 s on; the reply's end comes from the resource
# timings.
WATCH_PDF = """(performance.clearResourceTimings(), window.__drawnAt = 0, window.__unveiledAt = 0,
(function tick() {
  const canvas = document.querySelector('.file-preview-dialog .vue-office-pdf-wrapper canvas');
  const mask = document.querySelector('.file-preview-dialog .preview-content > .el-loading-mask');
  const gone = !mask || mask.style.display === 'none';
  if (canvas && !window.__drawnAt && (gone || mask.classList.contains('el-loading-fade-leave-active'))) {
    window.__drawnAt = performance.now();
  }
  if (canvas && gone) { window.__unveiledAt = performance.now(); return; }
  requestAnimationFrame(tick);
})(), 1)"""
REPLY_TO_PAGE = """(() => {
  const reply = performance.getEntriesByType('resource').find((e) => e.name.includes('/api/download/'));
  return window.__unveiledAt && reply && reply.responseEnd
    ? [window.__drawnAt - reply.responseEnd, window.__unveiledAt - reply.responseEnd] : null;
})()"""
# Errors the page did not catch, kept for the end of the run (the program's console goes nowhere).
# These listeners run before the client's own; whether the client handled an error is known once
# the event has been dispatched to all of them.
NOTE_ERRORS = """(window.__pageErrors = [],
  window.addEventListener('error', (e) => setTimeout(() =>
    e.defaultPrevented || window.__pageErrors.push(String(e.message)))),
  window.addEventListener('unhandledrejection', (e) => setTimeout(() =>
    e.defaultPrevented || window.__pageErrors.push(String(e.reason)))), 1)"""


def quiet(pid, timeout=30):
    """Waits until the process uses under a fifth of a core over a second."""
    def idle():
        start = cpu_seconds(pid)
        time.sleep(1)
        return cpu_seconds(pid) - start < 0.2
    querrin_host.wait_until(idle, timeout)


def mark(label, processes, samples=11, apart=3):
    """PSS once the web process is quiet: the lowest of `samples` readings `apart` seconds apart,
    so that a mark shows what is kept rather than where the engine's collections and its memory
    pressure passes (seconds apart) happen to stand."""
    quiet(processes["web"])
    figures = {name: pss_mb(pid) for name, pid in processes.items()}
    for _ in range(samples - 1):
        time.sleep(apart)
        figures = {name: min(figures[name], pss_mb(pid)) for name, pid in processes.items()}
    print(f"{time.strftime('%H:%M:%S')} {os.getloadavg()[0]:5.1f} {label:>22}: "
          f"program {figures['program']:6.0f} MB, web {figures['web']:6.0f} MB, "
          f"network {figures['network']:6.0f} MB", flush=True)
    return figures


def patient(host):
    """Lets every script call of `host` wait out a page (or a machine) too busy to answer within
    WebDriver's time, instead of ending the run: a call that timed out is made again."""
    plain_eval = host.eval

    def eval_patiently(expression):
        for _ in range(9):
            try:
                return plain_eval(expression)
            except TimeoutError:
                print(f"{time.strftime('%H:%M:%S')} the page took over 30 s to answer a script call", flush=True)
        return plain_eval(expression)

    host.eval = eval_patiently


def preview(host, row, name):
    choose_from_row_menu(host, row, "Preview")
    ready = querrin_host.wait_until(lambda: host.eval(READY), 180, 0.05)
    if ready is not True:
        raise AssertionError(f"{name}: not drawn ({ready})")


def close(host):
    host.eval(ESCAPE)
    if not querrin_host.wait_until(lambda: not host.eval(SHOWN), 20):
        raise AssertionError("Escape left the preview open")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder holding querrin_app")
    parser.add_argument("--cycles", type=int, default=200)
    parser.add_argument("--mark-every", type=int, default=50)
    parser.add_argument("--early-closes", type=int, default=20)
    parser.add_argument("--kinds", default=",".join(KINDS), help="the viewer kinds previewed in each cycle")
    parser.add_argument("--no-compositing", action="store_true",
                        help="run the engine with WEBKIT_DISABLE_COMPOSITING_MODE=1, to set its compositing apart")
    args = parser.parse_args()
    kinds = args.kinds.split(",")
    files = [KINDS[kind] for kind in kinds]
    pdf_row = kinds.index("pdf") if "pdf" in kinds else None
    querrin_host.APP = os.path.join(os.path.abspath(args.build), "querrin_app")
    if args.no_compositing:
        os.environ["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1"
    else:
        os.environ.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
    server, base = querrin_host.start_fake_server()
    fake = FakeClient(base)
    rows = []
    if pdf_row is None and args.early_closes:
        files.append(KINDS["pdf"])
    for name, content_type, data in files:
        if data is None:
            with open(os.path.join(FIXTURES, name), "rb") as source:
                data = source.read()
        fake.serve_file(f"{FOLDER}/{name}", data, content_type)
        rows.append(file_row(f"{FOLDER}/{name}", len(data)))
    fake.script("POST", "/api/search", body={"data": rows, "total": len(rows)})
    host = querrin_host.DrivenHost()
    patient(host)
    try:
        open_signed_in(host, base, "/search", "!!document.querySelector('.search-input input')")
        host.eval(NOTE_ERRORS)
        processes = engine_processes(host)
        marks = {0: mark("start", processes)}
        first_pages = []
        for cycle in range(1, args.cycles + 1):
            type_into(host, ".search-input input", f"session {cycle}")
            if not querrin_host.wait_until(lambda: host.eval(ROWS) == len(rows), 15):
                raise AssertionError(f"cycle {cycle}: the search shows {host.eval(ROWS)} rows")
            for row, kind in enumerate(kinds):
                if row == pdf_row:
                    host.eval(WATCH_PDF)
                preview(host, row, kind)
                if row == pdf_row:
                    reply_to_page = querrin_host.wait_until(lambda: host.eval(REPLY_TO_PAGE), 5)
                    if reply_to_page:
                        first_pages.append(reply_to_page)
                close(host)
            if cycle % args.mark_every == 0 or cycle == args.cycles:
                marks[cycle] = mark(f"after {cycle} cycles", processes)

        before_early = mark("before early closes", processes)
        closed_early = 0
        for _ in range(args.early_closes):
            host.eval("(performance.clearResourceTimings(), 1)")
            choose_from_row_menu(host, kinds.index("pdf") if pdf_row is not None else len(kinds), "Preview")
            outcome = querrin_host.wait_until(lambda: host.eval(CLOSE_ONCE_ARRIVED), 30, 0.02)
            closed_early += outcome == "closed"
            querrin_host.wait_until(lambda: not host.eval(SHOWN), 10)
        after_early = mark(f"after {args.early_closes} early closes", processes)

        for label, times in (("first page drawn", [drawn for drawn, _ in first_pages]),
                             ("loading mask gone", [unveiled for _, unveiled in first_pages])):
            if times:
                print(f"PDF reply to {label}: median {statistics.median(times):.0f} ms, "
                      f"largest {max(times):.0f} ms over {len(times)} previews")
        settled = [cycle for cycle in marks if cycle >= min(50, args.cycles // 2)]
        if len(settled) >= 2:
            first, last = min(settled), max(settled)
            for name in ("program", "web", "network"):
                # The slope through every mark after the first 50 cycles: one mark caught at a
                # high point of the engine's collections moves it less than it moves two ends.
                slope = statistics.linear_regression(settled, [marks[c][name] for c in settled]).slope
                print(f"{name} growth from cycle {first} to {last}: {slope * 100:+.1f} MB per 100 cycles "
                      f"(marks {', '.join(f'{marks[c][name]:.0f}' for c in settled)})")
        errors = host.eval("window.__pageErrors")
        print(f"uncaught page errors: {len(errors)}" + "".join(f"\n  {text}" for text in sorted(set(errors))))
        print(f"early closes ({closed_early} of {args.early_closes} before the page was drawn): web process "
              f"{after_early['web'] - before_early['web']:+.0f} MB, network process "
              f"{after_early['network'] - before_early['network']:+.0f} MB")
    finally:
        host.stop()
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    main()
