"""Picture-size benchmark in the real program (WebKitGTK): the twin of web/bench/picture-bound-bench.mjs,
running its page script (web/bench/picture-probe.js) in the program's own page. Prints, for SVG
pictures of many shapes and noise PNGs of growing size, the median over the runs of the longest time
the page did not answer while the picture was drawn filling the window, and the time to drawn.

  QUERRIN_APP=build/querrin_app scripts/with-desktop.sh python3 host/bench/picture_bound_bench.py \
      [--runs N] [--svg MB,MB] [--png MB,MB]
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
from querrin_host import DrivenHost, wait_until  # noqa: E402  (the real-host tests' helpers)

PROBE = os.path.join(os.path.dirname(__file__), "..", "..", "web", "bench", "picture-probe.js")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--svg", default="0.5,1,2,4")
    parser.add_argument("--png", default="5,10,20")
    options = parser.parse_args()
    with open(PROBE, encoding="utf-8") as source:
        probe = source.read()
    host = DrivenHost()
    try:
        wait_until(lambda: host.eval("document.readyState") == "complete", 20)
        for kind, sizes in (("svg", options.svg), ("png", options.png)):
            for megabytes in (float(size) for size in sizes.split(",")):
                samples = []
                for _ in range(options.runs):
                    samples.append(host.script(probe, kind, round(megabytes * 1024 * 1024)))
                failed = " (failed to draw)" if any(sample["failed"] for sample in samples) else ""
                print(f"{kind} {samples[0]['bytes'] / 1024 / 1024:.1f} MB: longest stall "
                      f"{statistics.median(s['longestStall'] for s in samples):.0f} ms, drawn after "
                      f"{statistics.median(s['drawnMs'] for s in samples):.0f} ms{failed}", flush=True)
    finally:
        host.stop()


if __name__ == "__main__":
    main()
