"""Global hot keys on the test desktop: pressed with xdotool, they show and hide the real window and
send the page its events; each configured shortcut is reported at start-up, and one that another
program holds is refused."""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from querrin_host import DrivenHost, Host, wait_until, window_ids

HOT_KEYS = [
    {"name": "default_page", "hot_key": "ctrl+alt+k", "param": "http://localhost/search?from=key"},
    {"name": "default_page", "hot_key": "CTRL+ALT+K", "param": "http://localhost/never"},
    {"name": "default_page", "hot_key": "ctrl+space", "param": "http://localhost/"},
]

# Records every host event the page receives, after subscribing to the three hot key events; run
# again, it only empties the record.
RECORD_EVENTS = """
const done = arguments[0];
const ipc = window.__QUERRIN_IPC__;
const installed = Array.isArray(window.__hotKeyEvents);
window.__hotKeyEvents = [];
if (installed) return done("listening");
ipc.onEvent((event, payload) => window.__hotKeyEvents.push([event, payload]));
Promise.all(["navigate", "navigate-with-params", "trigger-text-select"].map((event, i) =>
  ipc.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler: 900 + i })))
  .then(() => done("listening"), (error) => done("failed: " + error.message));
"""


def write_config(directory):
    path = os.path.join(directory, "config.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(
            {
                "server_name": "s", "username": "u", "password": "p", "last_password_change": 0,
                "port_https": 443, "port_http": 80, "hot_keys": HOT_KEYS,
                "open_link_after_boot": True, "max_batch": 10,
            },
            out,
        )
    return path


def descendant_named(root_pid, name):
    """PID of the first process below root_pid whose executable is called `name`."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8") as stat:
                    parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                pass
    below = {root_pid}
    changed = True
    while changed:
        changed = False
        for pid, parent in parents.items():
            if parent in below and pid not in below:
                below.add(pid)
                changed = True
    for pid in sorted(below - {root_pid}):
        try:
            if os.path.basename(os.readlink(f"/proc/{pid}/exe")) == name:
                return pid
        except OSError:
            pass
    return None


def press(keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)


class HotKeyTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="querrin-hotkeys-")
        cls.config = write_config(cls.work)
        cls.host = DrivenHost(app_args=["--config", cls.config])
        cls.pid = wait_until(lambda: descendant_named(cls.host.driver.pid, "querrin_app"), 10)
        if not cls.pid:
            raise AssertionError("the program did not start")
        cls.window = wait_until(lambda: window_ids("Querrin", cls.pid), 20)[0]

    @classmethod
    def tearDownClass(cls):
        cls.host.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def mapped(self):
        return bool(window_ids("Querrin", self.pid))

    def events(self):
        return self.host.eval("window.__hotKeyEvents")

    def hide_by_closing(self):
        subprocess.run(["wmctrl", "-i", "-c", self.window], check=True)
        self.assertTrue(wait_until(lambda: not self.mapped(), 10), "close did not hide")

    def test_start_up_reports_each_configured_shortcut(self):
        out = wait_until(lambda: "ctrl+space" in self.host.stdout() and self.host.stdout(), 10)
        self.assertEqual(
            out.splitlines()[:3],
            [
                "Successfully registered hotkey: ctrl+alt+k",
                "Failed to register hotkey 'CTRL+ALT+K': HotKey already registered. "
                "Continuing with other hotkeys...",
                "Failed to parse shortcut: ctrl+space",
            ],
        )

    def test_press_shows_the_hidden_window_and_a_second_press_hides_it(self):
        self.assertEqual(self.host.script(RECORD_EVENTS), "listening")
        self.hide_by_closing()

        press("ctrl+alt+k")
        self.assertTrue(wait_until(self.mapped, 10), "the hot key did not show the window")
        expected = [["navigate", "/search?from=key"], ["trigger-text-select", ""]]
        self.assertEqual(wait_until(lambda: self.events() == expected and expected, 10), expected,
                         self.events())

        press("ctrl+alt+k")
        self.assertTrue(wait_until(lambda: not self.mapped(), 10), "the repeat did not hide it")
        self.assertEqual(self.events(), expected)

    def test_a_held_key_acts_once(self):
        self.assertEqual(self.host.script(RECORD_EVENTS), "listening")
        self.hide_by_closing()
        subprocess.run(["xdotool", "keydown", "ctrl+alt+k"], check=True)
        try:
            # Long enough for the server's auto-repeat to start.
            time.sleep(1.2)
        finally:
            subprocess.run(["xdotool", "keyup", "ctrl+alt+k"], check=True)
        self.assertTrue(wait_until(self.mapped, 10))
        expected = [["navigate", "/search?from=key"], ["trigger-text-select", ""]]
        self.assertEqual(wait_until(lambda: self.events() == expected and expected, 10), expected)
        # A repeat still acted on would hide the window or send more events before the next real
        # press is handled: that press hides it and sends nothing.
        self.assertTrue(self.mapped())
        press("ctrl+alt+k")
        self.assertTrue(wait_until(lambda: not self.mapped(), 10), "the next press did not hide it")
        self.assertEqual(self.events(), expected)

    def test_shortcut_held_by_another_program_is_refused(self):
        other = Host(app_args=["--config", self.config])
        lines = []
        reader = threading.Thread(target=lambda: lines.extend(other.process.stdout), daemon=True)
        reader.start()
        try:
            refused = ("Failed to register hotkey 'ctrl+alt+k': HotKey already registered. "
                       "Continuing with other hotkeys...\n")
            self.assertTrue(wait_until(lambda: refused in lines, 20), lines)
        finally:
            other.process.kill()
            other.process.wait(timeout=10)
            reader.join(timeout=10)
            other.process.stdout.close()
            other.process.stderr.close()
            shutil.rmtree(other.data_dir, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
