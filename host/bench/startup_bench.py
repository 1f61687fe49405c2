"""Start-up benchmark: the program against the bare web engine, side by side in one run.

    scripts/with-desktop.sh python3 host/bench/startup_bench.py --build BUILD [--runs 5] [--hidden 60]

BUILD holds querrin_app and engine_floor (built with the same static folder). Each round runs, one
after the other, the engine's floor showing a one-line page, the floor showing the built front end,
and querrin_app: each is started, hidden (its window closed to the tray), left hidden for a while and
ended before the next one starts. Alone on the desktop, no program's PSS is lowered by library pages
that another one maps as well. Printed as medians over the rounds, with each program's ratio to the
one-line floor:
  - start to the page's first server call (the bench's own server notes the first request);
  - start to the first contentful paint (the sign-in page), from the page's paint timing: the
    floor reports its own; the program's comes from an extra start under WebDriver each round;
  - PSS of the whole process tree 3 s after the first call, and after the hidden wait.
The engine runs as users run it: WEBKIT_DISABLE_COMPOSITING_MODE is dropped for the programs.
"""

import argparse
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "realhost"))
import querrin_host  # noqa: E402  (the real-host tests' helpers: windows, WebDriver)

KINDS = ("floor, one-line page", "floor, static/", "querrin_app")


class FirstCallServer:
    """Answers the page's start-up calls (with CORS) and notes when the first request arrived."""

    def __init__(self):
        owner = self
        self.first = None

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _answer(self, status, body=b""):
                if owner.first is None:
                    owner.first = time.monotonic()
                self.send_response(status)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "Authorization, x-proxy, Content-Type")
                self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_OPTIONS(self):
                self._answer(204)

            def do_GET(self):
                if self.path.startswith("/api/ver"):
                    self._answer(200, json.dumps({"ver": "bench"}).encode())
                else:
                    self._answer(404, b'{"message":"not found"}')

            do_POST = do_GET

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def arm(self):
        self.first = None

    def close(self):
        self.httpd.shutdown()


def tree(pid):
    """The process and all its descendants."""
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        try:
            for task in os.listdir(f"/proc/{current}/task"):
                with open(f"/proc/{current}/task/{task}/children", encoding="ascii") as children:
                    queue.extend(int(child) for child in children.read().split())
        except OSError:
            pass
    return found


def pss_mib(pid):
    total = 0
    for member in tree(pid):
        try:
            with open(f"/proc/{member}/smaps_rollup", encoding="ascii") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def process_start_epoch(pid):
    """When the process started, on the wall clock (to the kernel's 10 ms tick)."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        start_ticks = int(stat.read().rsplit(")", 1)[1].split()[19])
    age = time.clock_gettime(time.CLOCK_BOOTTIME) - start_ticks / os.sysconf("SC_CLK_TCK")
    return time.time() - age


def seed_app_storage(data_dir, base):
    host = querrin_host.DrivenHost(data_dir=data_dir)
    try:
        host.eval(f"(localStorage.setItem('apiBaseUrl', {json.dumps(base)}), 1)")
    finally:
        host.stop()


def app_paint_ms(app, data_dir):
    """Start to first contentful paint of querrin_app, started by WebDriver."""
    host = querrin_host.DrivenHost(data_dir=data_dir)
    try:
        paint = querrin_host.wait_until(
            lambda: host.eval(
                "(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime"
                " === undefined ? null : performance.timeOrigin +"
                " performance.getEntriesByName('first-contentful-paint')[0].startTime"),
            20,
            0.1,
        )
        # The newest start of the program on this data folder: an earlier one may still be ending.
        started = max(
            process_start_epoch(p) for p in map(int, filter(str.isdigit, os.listdir("/proc")))
            if own_program(p, app, data_dir))
        return paint - started * 1000 if paint else None
    finally:
        host.stop()


def own_program(pid, app, data_dir):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            if cmdline.read().split(b"\0")[0].decode() != app:
                return False
        with open(f"/proc/{pid}/environ", "rb") as environ:
            return f"QUERRIN_TEST_DATA_DIR={data_dir}".encode() in environ.read().split(b"\0")
    except OSError:
        return False


class Started:
    def __init__(self, argv, env, server):
        server.arm()
        self.server = server
        self.t0 = time.monotonic()
        self.epoch0 = time.time()
        self.process = subprocess.Popen(
            argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.paint_epoch = None
        threading.Thread(target=self._read_paint, daemon=True).start()

    def _read_paint(self):
        for line in self.process.stdout:
            if line.startswith("first-contentful-paint "):
                self.paint_epoch = float(line.split()[1])

    def first_call_ms(self, timeout=30):
        querrin_host.wait_until(lambda: self.server.first is not None, timeout, 0.005)
        return (self.server.first - self.t0) * 1000 if self.server.first else None

    def paint_ms(self):
        return self.paint_epoch - self.epoch0 * 1000 if self.paint_epoch else None

    def hide(self, title):
        for window in querrin_host.window_ids(title, self.process.pid):
            subprocess.run(["wmctrl", "-i", "-c", window], check=False)

    def stop(self):
        """Ends the program and waits for its web processes too, so the next start is alone."""
        members = tree(self.process.pid)
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        querrin_host.wait_until(lambda: not any(map(querrin_host.process_alive, members)), 10)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--static", help="built front end the floor shows (default: the build's)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--hidden", type=float, default=60)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    app = os.path.join(build, "querrin_app")
    floor = os.path.join(build, "engine_floor")
    static = args.static
    if not static:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
            static = next(line.split("=", 1)[1].strip() for line in cache
                          if line.startswith("QUERRIN_STATIC_DIR:"))
    querrin_host.APP = app
    os.environ.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
    env = dict(os.environ)
    work = tempfile.mkdtemp(prefix="querrin-startup-bench-")
    servers = {kind: FirstCallServer() for kind in KINDS}
    app_data = os.path.join(work, "app")
    driven_server = FirstCallServer()
    driven_data = os.path.join(work, "app-driven")
    results = {kind: {"call": [], "paint": [], "pss": [], "hidden": []} for kind in KINDS}
    try:
        seed_app_storage(app_data, servers["querrin_app"].url)
        seed_app_storage(driven_data, driven_server.url)
        commands = {
            KINDS[0]: ([floor, "--data", os.path.join(work, "floor-line"),
                        "--server", servers[KINDS[0]].url], "Engine floor"),
            KINDS[1]: ([floor, "--data", os.path.join(work, "floor-static"), "--dir", static,
                        "--storage", f"apiBaseUrl={servers[KINDS[1]].url}"], "Engine floor"),
            KINDS[2]: ([app], "Querrin"),
        }
        for run in range(args.runs):
            for kind in KINDS:
                argv, title = commands[kind]
                run_env = dict(env, QUERRIN_TEST_DATA_DIR=app_data) if kind == KINDS[2] else env
                one = Started(argv, run_env, servers[kind])
                try:
                    results[kind]["call"].append(one.first_call_ms())
                    time.sleep(3)
                    results[kind]["pss"].append(pss_mib(one.process.pid))
                    results[kind]["paint"].append(one.paint_ms())
                    one.hide(title)
                    time.sleep(args.hidden)
                    results[kind]["hidden"].append(pss_mib(one.process.pid))
                finally:
                    one.stop()
            results[KINDS[2]]["paint"][-1] = app_paint_ms(app, driven_data)
            calls = ", ".join(f"{kind} {results[kind]['call'][-1]:.0f} ms" for kind in KINDS)
            print(f"round {run + 1} of {args.runs} done: first call {calls}", file=sys.stderr)
    finally:
        for server in [*servers.values(), driven_server]:
            server.close()
        shutil.rmtree(work, ignore_errors=True)

    floor_line = {key: median(values) for key, values in results[KINDS[0]].items()}
    print(f"Start-up, median of {args.runs} rounds (load average {os.getloadavg()[0]:.1f}); "
          f"ratio to the one-line floor in brackets:")
    for kind in KINDS:
        m = {key: median(values) for key, values in results[kind].items()}
        ratio = {key: m[key] / floor_line[key] if floor_line[key] else float("nan") for key in m}
        print(f"  {kind:22s} first call {m['call']:6.0f} ms ({ratio['call']:.2f}x)  "
              f"first paint {m['paint']:6.0f} ms ({ratio['paint']:.2f}x)  "
              f"PSS {m['pss']:5.0f} MiB ({ratio['pss']:.2f}x)  "
              f"after {args.hidden:.0f} s hidden {m['hidden']:5.0f} MiB ({ratio['hidden']:.2f}x)")


if __name__ == "__main__":
    main()
