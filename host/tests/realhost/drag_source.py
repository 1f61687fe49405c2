"""A second X client for the real-host tests: a small GTK window that drags one file, as a file
manager would (text/uri-list, plus the path as text). Started with the file's path; prints "ready"
once shown, "data asked" each time the target under the pointer asks for the data, "ended" when the
drag is over and "failed" with the reason when it found no taker."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

TITLE = "Querrin test drag source"


def main(path):
    window = Gtk.Window(title=TITLE)
    window.set_default_size(200, 200)
    # The bottom-right corner, clear of the page's search box.
    screen = Gdk.Display.get_default().get_primary_monitor().get_geometry()
    window.move(screen.width - 220, screen.height - 220)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="drag me"))
    window.add(area)
    targets = Gtk.TargetList.new([])
    targets.add_uri_targets(0)
    targets.add_text_targets(1)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_set_target_list(targets)

    def give(_widget, _context, data, info, _time):
        if info == 0:
            data.set_uris([f"file://{path}"])
        else:
            data.set_text(path, -1)
        print("data asked", flush=True)

    area.connect("drag-data-get", give)
    area.connect("drag-failed", lambda _w, _c, result: print("failed", result.value_nick, flush=True))
    area.connect("drag-end", lambda *_: print("ended", flush=True))
    window.connect("map-event", lambda *_: print("ready", flush=True))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1])
