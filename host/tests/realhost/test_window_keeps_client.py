"""Window "main" keeps showing the client: a file dragged from another X client and dropped onto the
window is refused, and a script that sends the page to a server address or to a document of its own
making is refused and reported; the page stays on its route with the text the user typed."""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import unittest

from fake_client import open_signed_in, type_into, fake_server, driven_host
from querrin_host import wait_until, window_ids
from test_hotkeys import descendant_named

DRAG_SOURCE = os.path.join(os.path.dirname(__file__), "drag_source.py")
TYPED = "quarterly report"
INPUT = ".search-input input"
PAGE = f"""(() => ({{ href: location.href,
  text: document.querySelector('{INPUT}')?.value }}))()"""
# The middle of the page, below the search box: not an editable field, so a drop there is the page's.
DROP_POINT = "[Math.floor(innerWidth / 2), Math.floor(innerHeight / 2)]"
# Records whether the page saw anything of a drag (watching changes nothing of it).
WATCH_DRAGS = """(['dragenter', 'drop'].forEach((name) => document.addEventListener(name, () => {
  window.pageSawDrag = true; }, true)), 1)"""
REFUSED = "Kept the window on the client: refused a navigation to a {} address"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=True).stdout


def geometry(window_id):
    fields = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", str(window_id)).split())
    return {key: int(value) for key, value in fields.items()}


class DragSource:
    """drag_source.py as a second X client; its lines are collected by a reader thread."""

    def __init__(self, path):
        self.lines = []
        self.process = subprocess.Popen(["/usr/bin/python3", DRAG_SOURCE, path],
                                        stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        if not wait_until(lambda: "ready" in self.lines, 15):
            raise AssertionError("the drag source did not show its window")
        ids = wait_until(lambda: xdotool("search", "--pid", str(self.process.pid)).split(), 10)
        self.window = geometry(ids[-1])

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.strip())

    def centre(self):
        return self.window["X"] + self.window["WIDTH"] // 2, self.window["Y"] + self.window["HEIGHT"] // 2

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class WindowKeepsClientTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.host = driven_host(self.addCleanup)
        pid = wait_until(lambda: descendant_named(self.host.driver.pid, "querrin_app"), 10)
        self.window = wait_until(lambda: window_ids("Querrin", pid), 20)[0]
        open_signed_in(self.host, self.fake.base, "/search", f"!!document.querySelector('{INPUT}')")
        type_into(self.host, INPUT, TYPED)
        self.page = self.host.eval(PAGE)
        self.assertEqual(self.page["text"], TYPED)

    def assert_page_kept(self):
        self.assertEqual(self.host.eval(PAGE), self.page)
        self.assertEqual(self.host.eval("typeof window.__QUERRIN_IPC__"), "object")

    def test_a_file_dropped_from_another_program_changes_nothing(self):
        work = tempfile.mkdtemp(prefix="querrin-drop-")
        self.addCleanup(shutil.rmtree, work, True)
        dropped = os.path.join(work, "dropped notes.txt")
        with open(dropped, "w", encoding="utf-8") as out:
            out.write("not for the window\n")
        source = DragSource(dropped)
        self.addCleanup(source.stop)
        self.host.eval(WATCH_DRAGS)

        x, y = source.centre()
        client = geometry(int(self.window, 16))
        left, top = self.host.eval(DROP_POINT)
        target_x, target_y = client["X"] + int(left), client["Y"] + int(top)
        xdotool("mousemove", str(x), str(y), "mousedown", "1")
        # GTK starts a drag after the pointer has moved past its threshold with the button held.
        for step in range(1, 21):
            xdotool("mousemove", str(x + (target_x - x) * step // 20), str(y + (target_y - y) * step // 20))
        xdotool("mouseup", "1")

        self.assertTrue(wait_until(lambda: "ended" in source.lines, 15), "the drag did not end")
        self.assertIn("failed no-target", source.lines, "the window took the file")
        self.assertFalse(self.host.eval("window.pageSawDrag || false"), "the page saw the file")
        self.assert_page_kept()

    def test_a_script_navigation_to_a_server_address_or_a_written_document_is_refused(self):
        away = self.fake.base + "/away-from-the-client"
        for scheme, address in [("http", away), ("data", "data:text/html,<p>not the client</p>")]:
            with self.subTest(scheme):
                self.host.eval(f"(location.href = {json.dumps(address)}, 1)")
                self.assertTrue(wait_until(lambda: REFUSED.format(scheme) in self.host.stdout(), 15),
                                self.host.stdout())
                self.assert_page_kept()
        self.assertEqual([e for e in self.fake.log() if e["path"] == "/away-from-the-client"], [])


if __name__ == "__main__":
    unittest.main()
