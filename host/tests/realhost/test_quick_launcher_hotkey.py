"""A hot key whose route is the quick launcher: pressed with xdotool while the window is hidden, it
shows the window on "/quick-launcher" with the search box focused and its text selected, so the
next keystrokes replace what was searched last."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from querrin_host import DrivenHost, wait_until, window_ids
from test_hotkeys import descendant_named, press

HOT_KEY = "ctrl+alt+q"


def write_config(directory):
    path = os.path.join(directory, "config.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(
            {
                "server_name": "s", "username": "u", "password": "p", "last_password_change": 0,
                "port_https": 443, "port_http": 80, "open_link_after_boot": True, "max_batch": 10,
                "hot_keys": [
                    {"name": "default_page", "hot_key": HOT_KEY,
                     "param": "http://localhost/quick-launcher"},
                ],
            },
            out,
        )
    return path


GO_TO = """
const [path, done] = arguments;
const router = document.querySelector("#app").__vue_app__.config.globalProperties.$router;
router.push(path).then(() => done(location.pathname), (error) => done("failed: " + error.message));
"""

# Where the page is, whether the launcher's box has the focus, and its selection and text.
FOCUS = """(() => {
  const active = document.activeElement;
  const box = document.querySelector("#quick-launcher-input");
  return [location.pathname, active === box && box !== null,
          box ? [box.selectionStart, box.selectionEnd, box.value] : null];
})()"""


class QuickLauncherHotKeyTest(unittest.TestCase):
    # One program for both tests: the key stays grabbed until a program has fully ended.
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="querrin-launcher-hotkey-")
        config = write_config(cls.work)
        data_dir = os.path.join(cls.work, "data")
        # A stored token opens the views behind the sign-in guard; no server needs to answer for
        # the focus and the selection.
        first = DrivenHost(data_dir=data_dir)
        try:
            first.eval(
                "(localStorage.setItem('apiBaseUrl', 'http://127.0.0.1:9'),"
                " localStorage.setItem('access_token', 'test-token'),"
                " localStorage.setItem('locale', 'en'), 1)"
            )
        finally:
            first.stop()
        cls.host = DrivenHost(data_dir=data_dir, app_args=["--config", config])
        cls.pid = wait_until(lambda: descendant_named(cls.host.driver.pid, "querrin_app"), 10)
        if not cls.pid:
            raise AssertionError("the program did not start")
        cls.window = wait_until(lambda: window_ids("Querrin", cls.pid), 20)[0]
        registered = f"Successfully registered hotkey: {HOT_KEY}"
        if not wait_until(lambda: registered in cls.host.stdout(), 10):
            raise AssertionError(cls.host.stdout())

    @classmethod
    def tearDownClass(cls):
        cls.host.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def hide_by_closing(self):
        subprocess.run(["wmctrl", "-i", "-c", self.window], check=True)
        self.assertTrue(wait_until(lambda: not self.mapped(), 10), "close did not hide the window")

    def mapped(self):
        return bool(window_ids("Querrin", self.pid))

    def settled(self):
        # The host's events are listened to once start-up has left the sign-in view.
        self.assertTrue(wait_until(lambda: self.host.eval("location.pathname") not in ("/", "/login"), 20))

    def press_and_expect(self, expected):
        press(HOT_KEY)
        self.assertTrue(wait_until(self.mapped, 10), "the hot key did not show the window")
        self.assertEqual(wait_until(lambda: self.host.eval(FOCUS) == expected, 10), True,
                         self.host.eval(FOCUS))

    def test_1_the_key_opens_the_launcher_from_another_view_with_its_box_focused(self):
        self.settled()
        self.assertEqual(self.host.script(GO_TO, "/settings"), "/settings")
        self.hide_by_closing()
        self.press_and_expect(["/quick-launcher", True, [0, 0, ""]])

    def test_2_the_key_selects_what_was_searched_before(self):
        self.settled()
        if self.host.eval("location.pathname") != "/quick-launcher":
            self.assertEqual(self.host.script(GO_TO, "/quick-launcher"), "/quick-launcher")
        self.host.eval(
            "(() => { const box = document.querySelector('#quick-launcher-input');"
            " box.value = 'quarterly'; box.dispatchEvent(new Event('input'));"
            " box.blur(); return 1; })()"
        )
        self.hide_by_closing()
        self.press_and_expect(["/quick-launcher", True, [0, 9, "quarterly"]])


if __name__ == "__main__":
    unittest.main()
