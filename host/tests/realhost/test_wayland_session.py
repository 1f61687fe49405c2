"""Start-up on the displays a desktop may offer: under a Wayland session (weston's headless
compositor with XWayland) the program shows its window through XWayland and keeps running; with no
X11 display at all it ends at once with its message on standard error and a non-zero status."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

from querrin_host import APP, wait_until

NO_X11 = "cannot open the X11 display"


class Weston:
    """A headless weston with XWayland in a runtime folder of its own."""

    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="querrin-weston-")
        os.chmod(self.runtime, 0o700)
        self.log = os.path.join(self.runtime, "weston.log")
        self.socket = "wayland-querrin"
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--xwayland", f"--socket={self.socket}",
             "--idle-time=0", f"--log={self.log}"],
            env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime), start_new_session=True,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x_display = wait_until(self._x_display, 20)
        if not self.x_display:
            self.stop()
            raise AssertionError("weston started no XWayland display")

    def _x_display(self):
        try:
            with open(self.log, encoding="utf-8") as log:
                found = re.search(r"xserver listening on display (:\d+)", log.read())
        except OSError:
            return None
        return found and found.group(1)

    def session_env(self):
        """The environment of a program started in this Wayland session."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                   XDG_SESSION_TYPE="wayland", DISPLAY=self.x_display)
        env.pop("GDK_BACKEND", None)
        return env

    def stop(self):
        # weston ends XWayland and its helpers with itself; the group holds only what it started.
        os.killpg(self.process.pid, signal.SIGTERM)
        self.process.wait(10)
        shutil.rmtree(self.runtime, ignore_errors=True)


def viewable_querrin_window(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Querrin$"],
                           env=env, capture_output=True, text=True, check=False)
    return found.stdout.split()


class WaylandSessionTest(unittest.TestCase):
    def start(self, env):
        data = tempfile.mkdtemp(prefix="querrin-data-")
        self.addCleanup(shutil.rmtree, data, True)
        program = subprocess.Popen([APP], env=dict(env, QUERRIN_TEST_DATA_DIR=data),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.communicate(timeout=10)))
        return program

    def test_under_wayland_the_window_shows_through_xwayland_and_the_program_keeps_running(self):
        weston = Weston()
        self.addCleanup(weston.stop)
        for name, extra in [("the session's own choice", {}), ("GDK_BACKEND=wayland", {"GDK_BACKEND": "wayland"})]:
            with self.subTest(name):
                env = dict(weston.session_env(), **extra)
                program = self.start(env)
                shown = wait_until(lambda: viewable_querrin_window(env) or program.poll() is not None, 30)
                if program.poll() is not None:
                    self.fail(f"the program ended with {program.returncode}: {program.communicate()[1]}")
                self.assertTrue(shown, "no window titled Querrin is shown")
                program.terminate()
                # The setup hook, which runs after the global shortcuts were set up, reported the config.
                out, err = program.communicate(timeout=10)
                self.assertIn("config.json", out, err)
                self.assertNotIn("GdkWaylandDisplay", err)

    def test_without_an_x11_display_the_program_ends_with_its_message(self):
        bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND")}
        cases = [("no display at all", bare)]
        weston = Weston()
        self.addCleanup(weston.stop)
        cases.append(("only a Wayland display", {k: v for k, v in weston.session_env().items() if k != "DISPLAY"}))
        for name, env in cases:
            with self.subTest(name):
                program = self.start(env)
                _, err = program.communicate(timeout=30)
                self.assertNotEqual(program.returncode, 0)
                self.assertGreater(program.returncode, 0, "ended by a signal")
                self.assertIn(NO_X11, err)


if __name__ == "__main__":
    unittest.main()
