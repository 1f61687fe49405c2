"""The tray icon as a desktop tray host sees it: a test StatusNotifierWatcher on the session bus
receives the item, reads its tooltip, icon and dbusmenu menu, and clicks it."""

import re
import subprocess
import threading
import time
import unittest

from gi.repository import Gio, GLib

from querrin_host import Host, wait_until, window_ids, window_state

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
</interface></node>"""


class TestWatcher:
    """Owns the watcher name on its own connection and thread; remembers every registration."""

    def __init__(self):
        self.items = []
        self.ready = threading.Event()
        self.context = GLib.MainContext()
        self.loop = GLib.MainLoop(self.context)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()
        if not self.ready.wait(10):
            raise AssertionError("the test watcher did not get its name")

    def _serve(self):
        self.context.push_thread_default()
        connection = Gio.DBusConnection.new_for_address_sync(
            Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None),
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        interface = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        connection.register_object("/StatusNotifierWatcher", interface, self._call,
                                   self._property, None)
        Gio.bus_own_name_on_connection(connection, WATCHER, Gio.BusNameOwnerFlags.NONE,
                                       lambda *_: self.ready.set(), None)
        self.loop.run()
        connection.close_sync(None)

    def _call(self, _connection, sender, _path, _interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            self.items.append((sender, parameters.unpack()[0]))
        invocation.return_value(None)

    def _property(self, _connection, _sender, _path, _interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [service for _, service in self.items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def stop(self):
        self.context.invoke_full(GLib.PRIORITY_DEFAULT, self.loop.quit)
        self.thread.join(10)


def viewable_window_at(x, y):
    """(width, height) of a mapped top-level window whose top-left corner is at (x, y), or None."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                          check=True).stdout
    for window, width, height in re.findall(rf"^\s+(0x[0-9a-f]+) .* (\d+)x(\d+)\+-?\d+\+-?\d+\s+\+{x}\+{y}$",
                                            tree, re.M):
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        if "Map State: IsViewable" in info:
            return int(width), int(height)
    return None


class TrayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.watcher = TestWatcher()
        cls.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    @classmethod
    def tearDownClass(cls):
        cls.watcher.stop()

    def setUp(self):
        self.host = Host()
        self.addCleanup(self.host.stop)
        self.window = self.host.window()
        expected = f"org.kde.StatusNotifierItem-{self.host.process.pid}-1"
        self.assertTrue(
            wait_until(lambda: any(s == expected for _, s in self.watcher.items), 10),
            self.watcher.items)
        self.service = expected

    def call(self, path, interface, method, signature=None, *args, reply=None):
        parameters = GLib.Variant(signature, args) if signature else None
        return self.bus.call_sync(self.service, path, interface, method, parameters,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def item_property(self, name):
        return self.call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get", "(ss)",
                         "org.kde.StatusNotifierItem", name, reply="(v)")[0]

    def menu_items(self):
        _, layout = self.call(self.item_property("Menu"), "com.canonical.dbusmenu", "GetLayout",
                              "(iias)", 0, -1, [], reply="(u(ia{sv}av))")
        return [(child[0], child[1].get("label")) for child in layout[2]]

    def mapped(self):
        return bool(window_ids("Querrin", self.host.process.pid))

    def activate(self):
        self.call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", "(ii)", 0, 0)

    def test_item_shows_tooltip_icon_and_the_two_item_menu(self):
        self.assertEqual(self.item_property("Id"), "main-tray")
        self.assertEqual(self.item_property("ToolTip")[2], "QuerrinNative")
        self.assertFalse(self.item_property("ItemIsMenu"))
        pixmaps = self.item_property("IconPixmap")
        self.assertEqual(len(pixmaps), 1)
        width, height, argb = pixmaps[0]
        self.assertEqual((width, height, len(argb)), (256, 256, 256 * 256 * 4))
        self.assertGreater(max(argb[0::4]), 0, "the icon is fully transparent")
        self.assertEqual([label for _, label in self.menu_items()], ["Show/Hide", "Exit"])

    def test_two_activations_toggle_the_window_and_one_does_nothing(self):
        self.activate()
        time.sleep(1.0)  # past any double-click time
        self.assertTrue(self.mapped(), "a single primary click changed the window")

        self.activate()
        self.activate()
        self.assertTrue(wait_until(lambda: not self.mapped(), 10), "double click did not hide")

        self.activate()
        self.activate()
        self.assertTrue(wait_until(self.mapped, 10), "double click did not show")
        self.assertTrue(wait_until(
            lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in window_state(self.window), 10))

    def test_show_hide_item_hides_the_shown_window(self):
        show_hide = dict((label, id_) for id_, label in self.menu_items())["Show/Hide"]
        self.call(self.item_property("Menu"), "com.canonical.dbusmenu", "Event", "(isvu)",
                  show_hide, "clicked", GLib.Variant("i", 0), 0)
        self.assertTrue(wait_until(lambda: not self.mapped(), 10))
        self.assertIsNone(self.host.process.poll())

    def test_context_menu_opens_at_the_hosts_point_and_its_exit_ends_the_program(self):
        # For tray hosts that ask the item to show its menu rather than reading the exported one.
        x, y = 700, 400
        self.call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu", "(ii)", x, y)
        size = wait_until(lambda: viewable_window_at(x, y), 10)
        self.assertTrue(size, "no menu was shown at the point the tray host gave")
        width, height = size
        # The lower of its two items, "Exit".
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height * 3 // 4),
                        "click", "1"], check=True)
        self.assertEqual(self.host.process.wait(timeout=15), 0)

    def test_exit_item_ends_the_program_with_code_zero_and_the_item_leaves_the_bus(self):
        menu = self.item_property("Menu")
        exit_id = dict((label, id_) for id_, label in self.menu_items())["Exit"]
        self.call(menu, "com.canonical.dbusmenu", "Event", "(isvu)", exit_id, "clicked",
                  GLib.Variant("i", 0), 0)
        self.assertEqual(self.host.process.wait(timeout=15), 0)
        owned = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameHasOwner",
                                   GLib.Variant("(s)", (self.service,)), None,
                                   Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.assertFalse(owned)


if __name__ == "__main__":
    unittest.main()
