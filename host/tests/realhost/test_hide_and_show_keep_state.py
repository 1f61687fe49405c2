"""Close to tray in the real program: what the user typed, where the results were scrolled to and an
open preview are all still there after the window was hidden and shown again, whether by the tray
item's Show/Hide (through the StatusNotifierItem menu), by the window manager's close (wmctrl -c)
or by the search hot key."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from gi.repository import Gio, GLib

from fake_client import choose_from_row_menu, open_signed_in, type_into, SHOWN_PATHS, fake_server, driven_host
from querrin_host import wait_until, window_ids
from test_hotkeys import descendant_named, press
from test_tray import TestWatcher

# A key of its own: a program of an earlier test may still hold another test's key while it ends.
HOT_KEY = "ctrl+alt+h"
PREVIEW_TEXT = "Quarterly numbers, kept while hidden"

SCROLL_BAR = "document.querySelector('[data-testid=\"position-bar\"] .el-scrollbar__wrap')"
SCROLL_TO = f"""(() => {{ const bar = {SCROLL_BAR}; bar.scrollTop = 3000;
  bar.dispatchEvent(new Event('scroll')); return bar.scrollTop; }})()"""

FIRST_ROW = """(() => {
  const row = document.querySelector('.el-table__body tr.el-table__row');
  return row ? [row.cells[3].textContent.trim(), row.cells[1].textContent.trim()] : null;
})()"""

STATE = f"""(() => ({{
  text: document.querySelector('.search-input input').value,
  scrollTop: {SCROLL_BAR}.scrollTop,
  firstRow: document.querySelector('.el-table__body tr.el-table__row')?.cells[3].textContent.trim(),
  preview: [...document.querySelectorAll('.file-preview-dialog')].some((d) => d.offsetParent !== null)
    && document.querySelector('.file-preview-dialog .text-content')?.textContent,
}}))()"""


def write_config(directory):
    path = os.path.join(directory, "config.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump({
            "server_name": "s", "username": "u", "password": "p", "last_password_change": 0,
            "port_https": 443, "port_http": 80, "open_link_after_boot": True, "max_batch": 10,
            "hot_keys": [{"name": "default_page", "hot_key": HOT_KEY, "param": "http://localhost/search"}],
        }, out)
    return path


class HideAndShowKeepStateTest(unittest.TestCase):
    def setUp(self):
        self.watcher = TestWatcher()
        self.addCleanup(self.watcher.stop)
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.fake = fake_server(self.addCleanup)
        work = tempfile.mkdtemp(prefix="querrin-hide-show-")
        self.addCleanup(shutil.rmtree, work, True)
        self.host = driven_host(self.addCleanup, app_args=["--config", write_config(work)])
        self.pid = wait_until(lambda: descendant_named(self.host.driver.pid, "querrin_app"), 10)
        self.window = wait_until(lambda: window_ids("Querrin", self.pid), 20)[0]
        self.service = f"org.kde.StatusNotifierItem-{self.pid}-1"
        self.assertTrue(wait_until(lambda: any(s == self.service for _, s in self.watcher.items), 10))
        self.assertTrue(wait_until(
            lambda: f"Successfully registered hotkey: {HOT_KEY}" in self.host.stdout(), 10))

    def mapped(self):
        return bool(window_ids("Querrin", self.pid))

    def tray_show_hide(self):
        def call(path, interface, method, signature, *args, reply=None):
            return self.bus.call_sync(self.service, path, interface, method, GLib.Variant(signature, args),
                                      GLib.VariantType(reply) if reply else None,
                                      Gio.DBusCallFlags.NONE, 5000, None).unpack()
        menu = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get", "(ss)",
                    "org.kde.StatusNotifierItem", "Menu", reply="(v)")[0]
        _, layout = call(menu, "com.canonical.dbusmenu", "GetLayout", "(iias)", 0, -1, [],
                         reply="(u(ia{sv}av))")
        item = next(child[0] for child in layout[2] if child[1].get("label") == "Show/Hide")
        call(menu, "com.canonical.dbusmenu", "Event", "(isvu)", item, "clicked", GLib.Variant("i", 0), 0)

    def test_text_scroll_and_preview_survive_every_way_of_hiding_and_showing(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        type_into(self.host, ".search-input input", "*.txt")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS), 15), "no rows")
        self.assertTrue(wait_until(lambda: self.host.eval(f"!!{SCROLL_BAR}"), 10), "no position bar")
        before = self.host.eval(FIRST_ROW)
        self.assertGreater(self.host.eval(SCROLL_TO), 0)
        self.assertTrue(wait_until(lambda: self.host.eval(FIRST_ROW) not in (None, before), 15),
                        "scrolling showed no other rows")
        path, server = self.host.eval(FIRST_ROW)
        self.fake.serve_file(path, PREVIEW_TEXT.encode(), "text/plain", server_name=server)
        choose_from_row_menu(self.host, 0, "Preview")
        self.assertTrue(wait_until(lambda: self.host.eval(STATE)["preview"] == PREVIEW_TEXT, 15),
                        self.host.eval(STATE))
        state = self.host.eval(STATE)

        ways = [
            ("tray Show/Hide", self.tray_show_hide, "tray Show/Hide", self.tray_show_hide),
            ("wmctrl -c", lambda: subprocess.run(["wmctrl", "-i", "-c", self.window], check=True),
             "the hot key", lambda: press(HOT_KEY)),
        ]
        for hide_name, hide, show_name, show in ways:
            with self.subTest(hide=hide_name, show=show_name):
                hide()
                self.assertTrue(wait_until(lambda: not self.mapped(), 10), f"{hide_name} did not hide")
                show()
                self.assertTrue(wait_until(self.mapped, 10), f"{show_name} did not show")
                self.assertTrue(wait_until(lambda: self.host.eval(STATE) == state, 5), self.host.eval(STATE))


if __name__ == "__main__":
    unittest.main()
