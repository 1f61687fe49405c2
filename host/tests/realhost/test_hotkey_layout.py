"""A hot key whose key the keyboard layout lacks: with the backquote key taken off the test
desktop's layout, its item is refused in words that say so, not as a shortcut someone holds, and
the next item still registers."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

from querrin_host import Host, wait_until

HOT_KEYS = [
    {"name": "default_page", "hot_key": "ctrl+alt+`", "param": "http://localhost/search"},
    {"name": "default_page", "hot_key": "ctrl+alt+j", "param": "http://localhost/search"},
]


def xmodmap(*args):
    return subprocess.run(["xmodmap", *args], capture_output=True, text=True, check=True).stdout


class HotKeyLayoutTest(unittest.TestCase):
    def setUp(self):
        # The desktop is shared with the later tests: its key comes back whatever happens here.
        original = re.search(r"^keycode\s+\d+ = grave\b.*$", xmodmap("-pke"), re.M).group(0)
        keycode = original.split("=")[0].strip()
        xmodmap("-e", f"{keycode} =")
        self.addCleanup(xmodmap, "-e", original)

        work = tempfile.mkdtemp(prefix="querrin-layout-")
        self.addCleanup(shutil.rmtree, work, True)
        config = os.path.join(work, "config.json")
        with open(config, "w", encoding="utf-8") as out:
            json.dump({"server_name": "s", "username": "u", "password": "p", "last_password_change": 0,
                       "port_https": 443, "port_http": 80, "hot_keys": HOT_KEYS,
                       "open_link_after_boot": True, "max_batch": 10}, out)
        self.host = Host(app_args=["--config", config])
        self.addCleanup(self.host.stop)
        self.lines = []
        threading.Thread(target=lambda: self.lines.extend(self.host.process.stdout), daemon=True).start()

    def test_a_key_missing_from_the_layout_is_reported_as_missing(self):
        registered = "Successfully registered hotkey: ctrl+alt+j\n"
        self.assertTrue(wait_until(lambda: registered in self.lines, 20), self.lines)
        self.assertIn("Failed to register hotkey 'ctrl+alt+`': the key ` is not on the current keyboard "
                      "layout. Continuing with other hotkeys...\n", self.lines)


if __name__ == "__main__":
    unittest.main()
