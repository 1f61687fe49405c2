"""Local storage as the web engine keeps it on disk, measured for the README's limits.

    QUERRIN_APP=build/querrin_app scripts/with-desktop.sh python3 host/bench/storage_limits_bench.py [--runs 10]

1. Write delay: the page sets a new local-storage value; the time until the value lies in the data
   folder's files (polled every 10 ms) is the window in which a kill of all the program's processes
   (a logout) loses it. Printed as median, minimum and maximum over the runs.
2. Disk full (as root: the data folder on a 2 MiB tmpfs, filled up): the page sets a value, reads
   it back and catches any exception; after a restart on the same folder the value is looked for.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
from querrin_host import DrivenHost, wait_until  # noqa: E402


def on_disk(data_dir, text):
    needles = (text.encode(), text.encode("utf-16-le"))
    for folder, _, names in os.walk(os.path.join(data_dir, "data")):
        for name in names:
            try:
                with open(os.path.join(folder, name), "rb") as stored:
                    data = stored.read()
            except OSError:
                continue
            if any(needle in data for needle in needles):
                return True
    return False


SET = """(() => { try { localStorage.setItem(%r, %r); return [localStorage.getItem(%r), null]; }
  catch (error) { return [null, String(error)]; } })()"""


def write_delay(runs):
    host = DrivenHost()
    try:
        host.eval("location.pathname")
        delays = []
        for run in range(runs):
            value = f"bench-value-{run}-{time.monotonic_ns()}"
            start = time.monotonic()
            host.eval(f"(localStorage.setItem('bench', {value!r}), 1)")
            if not wait_until(lambda: on_disk(host.data_dir, value), 10, interval=0.01):
                raise AssertionError("the value never reached the disk")
            delays.append(time.monotonic() - start)
        return delays
    finally:
        host.stop()


def disk_full():
    work = tempfile.mkdtemp(prefix="querrin-full-")
    try:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", work], check=True)
        data_dir = os.path.join(work, "d")
        first = DrivenHost(data_dir=data_dir)
        try:
            first.eval("(localStorage.setItem('before', 'kept'), 1)")
            wait_until(lambda: on_disk(data_dir, "kept"), 10)
            filler = os.path.join(work, "filler")
            subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=64k"], capture_output=True, check=False)
            value = "written-on-a-full-disk"
            seen = first.eval(SET % ("full", value, "full"))
            time.sleep(2)  # past the engine's write delay (measured above)
        finally:
            first.stop()
        os.remove(filler)
        second = DrivenHost(data_dir=data_dir)
        try:
            after = second.eval("[localStorage.getItem('before'), localStorage.getItem('full')]")
        finally:
            second.stop()
        return seen, after
    finally:
        # The engine's helper processes let go of the folder a moment after the program ends.
        wait_until(lambda: subprocess.run(["umount", work], capture_output=True).returncode == 0, 15,
                   interval=0.2)
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    delays = write_delay(options.runs)
    print(f"local storage to disk: median {statistics.median(delays):.3f} s, "
          f"min {min(delays):.3f} s, max {max(delays):.3f} s over {len(delays)} writes")
    seen, after = disk_full()
    print(f"disk full: the page read back {seen[0]!r}, exception {seen[1]!r}; "
          f"after a restart: before={after[0]!r}, full={after[1]!r}")
    with open("/proc/loadavg", encoding="ascii") as load:
        print("load average:", " ".join(load.read().split()[:3]))


if __name__ == "__main__":
    main()
