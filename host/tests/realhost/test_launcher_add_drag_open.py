"""The launcher panel in the real program: an item added through its dialog is saved on the server,
dragged with the real mouse (X11 events from xdotool into WebKitGTK's own drag and drop) to the front of
its group, which the server then stores in that order, and opened from its tile through /api/openfile."""

import json
import subprocess
import unittest

from fake_client import open_signed_in, type_into, fake_server, driven_host
from querrin_host import wait_until, window_ids
from test_hotkeys import descendant_named

GROUPS = [{"name": "Tools", "items": ["C:\\Tools\\app.exe", "C:\\Tools\\notes.txt"]}]
ADDED = "D:\\bin\\run.bat"

NAMES = "[...document.querySelectorAll('.launcher-tile .tile-name')].map((n) => n.textContent.trim())"

# The centre of a tile, and its left edge, in the page's coordinates.
TILE_BOX = """(() => {
  const tile = [...document.querySelectorAll('.launcher-tile')]
    .find((t) => t.querySelector('.tile-name').textContent.trim() === arguments_name);
  const box = tile.getBoundingClientRect();
  return [box.left, box.top, box.width, box.height];
})()"""

DOUBLE_CLICK = """(() => {
  const tile = [...document.querySelectorAll('.launcher-tile')]
    .find((t) => t.querySelector('.tile-name').textContent.trim() === arguments_name);
  tile.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
  tile.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, detail: 2 }));
  return 1;
})()"""


# Whether the tile itself is what lies under its centre (a closing dialog's overlay fades out above
# the grid for a moment, and a press on it begins no drag).
TILE_UNCOVERED = """(() => {
  const tile = [...document.querySelectorAll('.launcher-tile')]
    .find((t) => t.querySelector('.tile-name').textContent.trim() === arguments_name);
  const box = tile.getBoundingClientRect();
  return tile.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
})()"""

# Whether the page has seen a drag begin.
WATCH_DRAG = """(window.__dragStarted = false,
  document.addEventListener('dragstart', () => { window.__dragStarted = true; }, true), 1)"""


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


class LauncherAddDragOpenTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.fake.call("/api/launcher_groups", {"groups": GROUPS})
        self.host = driven_host(self.addCleanup)
        pid = wait_until(lambda: descendant_named(self.host.driver.pid, "querrin_app"), 10)
        self.window = wait_until(lambda: window_ids("Querrin", pid), 20)[0]

    def stored(self):
        return self.fake.call("/api/launcher_groups")["groups"][0]["items"]

    def screen_point(self, name, x_share):
        left, top, width, height = self.host.eval(TILE_BOX.replace("arguments_name", json.dumps(name)))
        # The web view fills the window's client area, so page coordinates start at its origin.
        origin = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(int(self.window, 16))],
                                capture_output=True, text=True, check=True).stdout
        fields = dict(line.split("=") for line in origin.split())
        return int(fields["X"]) + int(left + width * x_share), int(fields["Y"]) + int(top + height / 2)

    def test_add_drag_to_the_front_and_open(self):
        host = self.host
        open_signed_in(host, self.fake.base, "/launcher-panel",
                       "document.querySelectorAll('.launcher-tile').length === 2")
        host.eval("(document.querySelector('.add-item-button').click(), 1)")
        self.assertTrue(wait_until(lambda: host.eval("!!document.querySelector('.item-path-input input')"), 10))
        type_into(host, ".item-path-input input", ADDED)
        host.eval("(document.querySelector('.launcher-item-dialog .dialog-confirm').click(), 1)")
        self.assertTrue(wait_until(lambda: self.stored() == [*GROUPS[0]["items"], ADDED], 10), self.stored())
        self.assertTrue(wait_until(lambda: host.eval(NAMES) == ["app.exe", "notes.txt", "run.bat"], 10))

        host.eval("(document.querySelector('.edit-mode-button').click(), 1)")
        self.assertTrue(wait_until(lambda: host.eval("!!document.querySelector('.tile-remove')"), 10))
        xdotool("windowactivate", "--sync", str(int(self.window, 16)))
        uncovered = TILE_UNCOVERED.replace("arguments_name", json.dumps("run.bat"))
        self.assertTrue(wait_until(lambda: host.eval(uncovered), 10), "the tile stayed covered")
        start = self.screen_point("run.bat", 0.5)
        end = self.screen_point("app.exe", 0.2)
        host.eval(WATCH_DRAG)
        xdotool("mousemove", *map(str, start))
        xdotool("mousedown", "1")
        def at(step, nudge=0):
            xdotool("mousemove", str(start[0] + (end[0] - start[0]) * step // 12 + nudge),
                    str(start[1] + (end[1] - start[1]) * step // 12 + (4 if step < 12 else 0)))

        # The engine's drag begins a while after the pointer has passed the drag threshold, and the
        # engine takes the drag's position from motions: each look moves the pointer a pixel, as a
        # hand would, and the hand moves on once the drag has begun.
        def moved_until(step, done):
            nudge = [0]

            def look():
                nudge[0] ^= 1
                at(step, nudge[0])
                return done()
            return wait_until(look, 10)

        at(1)
        self.assertTrue(moved_until(2, lambda: host.eval("window.__dragStarted")), "no drag began")
        for step in range(3, 13):
            at(step)
        # Dropped once the grid shows the dragged tile in its new place.
        self.assertTrue(moved_until(12, lambda: host.eval(NAMES)[0] == "run.bat"), host.eval(NAMES))
        xdotool("mouseup", "1")
        self.assertTrue(wait_until(lambda: self.stored() == [ADDED, *GROUPS[0]["items"]], 10), self.stored())
        self.assertTrue(wait_until(lambda: host.eval(NAMES) == ["run.bat", "app.exe", "notes.txt"], 10))

        host.eval("(document.querySelector('.edit-mode-button').click(), 1)")
        self.assertTrue(wait_until(lambda: not host.eval("!!document.querySelector('.tile-remove')"), 10))
        host.eval(DOUBLE_CLICK.replace("arguments_name", json.dumps("run.bat")))
        opened = self.fake.wait_for("POST", "/api/openfile", 10)
        self.assertTrue(opened, "nothing was opened")
        self.assertEqual(json.loads(opened[0]["rawBody"])["path"], ADDED)


if __name__ == "__main__":
    unittest.main()
