"""Helpers for the real-host tests: start the built program on the test desktop, find its window,
and drive its page through WebKitWebDriver.

Run inside scripts/with-desktop.sh (DISPLAY, a window manager and a session bus). The program is
$QUERRIN_APP; each start gets a fresh data folder unless one is given, so tests share no storage.
"""

import json
import os
import shlex
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

APP = os.environ.get("QUERRIN_APP", "")
WEB_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "web"))


def start_fake_server(*args):
    """Starts the web tests' fake Querrin server on a free loopback port (or as `args`, the options of
    cli.mjs, say): (process, base URL)."""
    server = subprocess.Popen(
        ["node", "tests/fake-server/cli.mjs", *args], cwd=WEB_DIR, stdout=subprocess.PIPE, text=True)
    base = server.stdout.readline().strip()
    if not base.startswith("http://127.0.0.1:"):
        server.kill()
        raise AssertionError(f"the fake server did not start: {base!r}")
    return server, base


class PageBetweenDocuments(AssertionError):
    """A script was cut off because its page was leaving its document (a navigation or a reload)."""


def wait_until(predicate, timeout, interval=0.05):
    """Polls until predicate() is truthy; returns its last value (falsy on time-out). A poll that
    meets the page between two documents counts as not yet."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except PageBetweenDocuments:
            value = None
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def process_alive(pid):
    """Still running: neither gone nor a zombie waiting to be reaped (the desktop's init may leave
    an orphan's zombie for a while)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def run(*argv):
    done = subprocess.run(argv, capture_output=True, text=True, check=False)
    return done.stdout.strip() if done.returncode == 0 else ""


def window_ids(title, pid=None):
    """X11 ids of the managed windows with exactly this title (of this process, when given): a
    program of an earlier test may still be ending on the same desktop."""
    ids = []
    for line in run("wmctrl", "-lp").splitlines():
        fields = line.split(None, 4)
        if fields[4:] == [title] and (pid is None or fields[2] == str(pid)):
            ids.append(fields[0])
    return ids


def window_state(window_id):
    return run("xprop", "-id", window_id, "_NET_WM_STATE")


def active_window_title():
    return run("xdotool", "getactivewindow", "getwindowname")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Host:
    """The program started directly."""

    def __init__(self, data_dir=None, extra_env=None, app_args=(), cwd=None, watch_output=False):
        self.own_data = data_dir is None
        self.data_dir = data_dir or tempfile.mkdtemp(prefix="querrin-data-")
        env = dict(os.environ, QUERRIN_TEST_DATA_DIR=self.data_dir, **(extra_env or {}))
        self.process = subprocess.Popen(
            [APP, *app_args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            cwd=cwd,
        )
        # With `watch_output`, standard output is read as it comes (`out_lines`, `printed`), for tests
        # that wait for a line while the program runs; others read `process.stdout` themselves.
        self.out_lines = []
        self._reader = None
        if watch_output:
            self._reader = threading.Thread(target=self._read_out, daemon=True)
            self._reader.start()

    def _read_out(self):
        for line in self.process.stdout:
            self.out_lines.append(line.rstrip("\n"))

    def printed(self, text):
        """The lines printed so far that hold `text`."""
        return [line for line in list(self.out_lines) if text in line]

    def window(self, timeout=20):
        ids = wait_until(lambda: window_ids("Querrin", self.process.pid), timeout)
        if not ids:
            raise AssertionError("no window titled Querrin appeared")
        return ids[0]

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        if self._reader:
            err = self.process.stderr.read()
            self.process.wait(timeout=10)
            self._reader.join(10)
            out = "".join(line + "\n" for line in self.out_lines)
        else:
            out, err = self.process.communicate(timeout=10)
        if self.own_data:
            shutil.rmtree(self.data_dir, ignore_errors=True)
        return out, err


class DrivenHost:
    """The program started by WebKitWebDriver with automation allowed, through a wrapper that records
    its exit code and the moment it ended."""

    def __init__(self, data_dir=None, app_args=(), extra_env=None):
        self.work = tempfile.mkdtemp(prefix="querrin-driven-")
        self.own_data = data_dir is None
        self.data_dir = data_dir or os.path.join(self.work, "data")
        self.rc_file = os.path.join(self.work, "rc")
        self.out_file = os.path.join(self.work, "stdout")
        self.pid_file = os.path.join(self.work, "pid")
        wrapper = os.path.join(self.work, "querrin_app")
        with open(wrapper, "w", encoding="utf-8") as script:
            script.write(
                "#!/bin/sh\n"
                f"QUERRIN_TEST_AUTOMATION=1 QUERRIN_TEST_DATA_DIR='{self.data_dir}' "
                f"'{APP}' {' '.join(shlex.quote(a) for a in app_args)} "
                f">'{self.out_file}' 2>/dev/null &\n"
                f"echo $! >'{self.pid_file}'\n"
                "wait $!\n"
                "rc=$?\n"
                f"echo \"$rc $(date +%s.%N)\" >'{self.rc_file}.tmp' && "
                f"mv '{self.rc_file}.tmp' '{self.rc_file}'\n"
            )
        os.chmod(wrapper, 0o755)
        self.port = free_port()
        self.driver = subprocess.Popen(
            ["WebKitWebDriver", f"--port={self.port}"],
            env=dict(os.environ, **(extra_env or {})),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        wait_until(self._driver_ready, 10)
        capabilities = {
            "capabilities": {
                "alwaysMatch": {"webkitgtk:browserOptions": {"binary": wrapper, "args": []}}
            }
        }
        self.session = self._request("POST", "/session", capabilities)["sessionId"]

    def _driver_ready(self):
        try:
            return self._request("GET", "/status")["ready"]
        except (OSError, urllib.error.URLError):
            return False

    def _request(self, method, path, body=None, timeout=30):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.port}{path}",
            data=data,
            method=method,
            headers={"Content-Type": "application/json"},
        )
        try:
            with urllib.request.urlopen(request, timeout=timeout) as reply:
                return json.loads(reply.read())["value"]
        except urllib.error.HTTPError as error:
            text = error.read().decode()
            try:
                reason = json.loads(text)["value"]["error"]
            except (ValueError, KeyError, TypeError):
                reason = None
            # WebKitWebDriver's answer to a script whose document unloaded before it returned.
            failure = PageBetweenDocuments if reason == "no such frame" else AssertionError
            raise failure(f"WebDriver {path}: {text}") from None

    def script(self, source, *args):
        """Runs an async script: `source` is a function body whose last argument is `done`."""
        return self._request(
            "POST", f"/session/{self.session}/execute/async", {"script": source, "args": list(args)}
        )

    def eval(self, expression):
        return self._request(
            "POST",
            f"/session/{self.session}/execute/sync",
            {"script": f"return ({expression});", "args": []},
        )

    def ended(self):
        """(exit code, end time) once the program has ended, else None."""
        try:
            with open(self.rc_file, encoding="utf-8") as recorded:
                code, when = recorded.read().split()
            return int(code), float(when)
        except (OSError, ValueError):
            return None

    def stdout(self):
        with open(self.out_file, encoding="utf-8") as out:
            return out.read()

    def stop(self):
        try:
            self._request("DELETE", f"/session/{self.session}", timeout=10)
        except (AssertionError, OSError, urllib.error.URLError):
            pass
        self.driver.terminate()
        try:
            self.driver.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
        self._end_program()
        shutil.rmtree(self.work, ignore_errors=True)

    def _program_running(self, pid):
        """The recorded pid is still this program (not a later process that reused the number)."""
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                return process_alive(pid) and cmdline.read().split(b"\0")[0].decode() == APP
        except OSError:
            return False

    def _end_program(self):
        """Ends the program itself. Closing the session only closes its window, which the program
        takes as going to the tray, and the driver ends just the wrapper: left alone, the program
        would live on for the rest of the desktop's run, with its key grabs and its page's work."""
        try:
            with open(self.pid_file, encoding="ascii") as recorded:
                pid = int(recorded.read())
        except (OSError, ValueError):
            return
        if not self._program_running(pid):
            return
        os.kill(pid, signal.SIGTERM)
        if not wait_until(lambda: not self._program_running(pid), 5):
            os.kill(pid, signal.SIGKILL)
            wait_until(lambda: not self._program_running(pid), 5)
