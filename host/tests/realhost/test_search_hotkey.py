"""A "default_page" hot key lands in the file search: pressed with xdotool while the window is hidden
on another view, it shows the window on "/search" with the search box focused and its text selected,
ready for typing."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from querrin_host import DrivenHost, wait_until, window_ids
from test_hotkeys import descendant_named, press

HOT_KEY = "ctrl+alt+j"


def write_config(directory):
    path = os.path.join(directory, "config.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(
            {
                "server_name": "s", "username": "u", "password": "p", "last_password_change": 0,
                "port_https": 443, "port_http": 80, "open_link_after_boot": True, "max_batch": 10,
                "hot_keys": [
                    {"name": "default_page", "hot_key": HOT_KEY, "param": "http://localhost/search"},
                ],
            },
            out,
        )
    return path


# Moves the front end to another view through its own router, as a click in the navigation would.
GO_TO = """
const [path, done] = arguments;
const router = document.querySelector("#app").__vue_app__.config.globalProperties.$router;
router.push(path).then(() => done(location.pathname), (error) => done("failed: " + error.message));
"""

# What has the keyboard focus: the search box (and how much of its text is selected) or something else.
FOCUS = """(() => {
  const active = document.activeElement;
  const box = document.querySelector(".search-input input");
  return [location.pathname, active === box && box !== null,
          box ? [box.selectionStart, box.selectionEnd, box.value] : null];
})()"""


class SearchHotKeyTest(unittest.TestCase):
    # One program for both tests: the key stays grabbed until a program has fully ended.
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="querrin-search-hotkey-")
        config = write_config(cls.work)
        data_dir = os.path.join(cls.work, "data")
        # A stored token opens the views behind the sign-in guard; the server itself is not needed.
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

    def test_the_key_shows_the_search_with_the_search_box_focused(self):
        # The front end listens to the host's events once its start-up has settled on a view.
        self.assertTrue(wait_until(lambda: self.host.eval("location.pathname") == "/search", 20))
        self.assertEqual(self.host.script(GO_TO, "/settings"), "/settings")
        self.hide_by_closing()

        press(HOT_KEY)
        self.assertTrue(wait_until(self.mapped, 10), "the hot key did not show the window")
        expected = ["/search", True, [0, 0, ""]]
        self.assertEqual(wait_until(lambda: self.host.eval(FOCUS) == expected, 10), True,
                         self.host.eval(FOCUS))

    def test_the_key_selects_what_was_typed_before(self):
        self.assertTrue(wait_until(lambda: self.host.eval("location.pathname") == "/search", 20))
        # Typed text stays in the box; the key's focus shortcut selects all of it for overtyping.
        self.host.eval(
            "(() => { const box = document.querySelector('.search-input input');"
            " box.value = 'quarterly'; box.dispatchEvent(new Event('input'));"
            " document.querySelector('.path-input input').focus(); return 1; })()"
        )
        self.hide_by_closing()

        press(HOT_KEY)
        self.assertTrue(wait_until(self.mapped, 10), "the hot key did not show the window")
        expected = ["/search", True, [0, 9, "quarterly"]]
        self.assertEqual(wait_until(lambda: self.host.eval(FOCUS) == expected, 10), True,
                         self.host.eval(FOCUS))


if __name__ == "__main__":
    unittest.main()
