"""The signed-in window as assistive technology reads it over AT-SPI: the five navigation entries, the
language switch and Logout are controls named by their texts, the current view's entry marked.

The test desktop turns the accessibility bridge off for every program (NO_AT_BRIDGE=1). This test
alone gets a session bus and an accessibility bus of its own, so nothing else on the desktop starts
talking to an accessibility bus because of it."""

import os
import shutil
import subprocess
import time
import unittest

from fake_client import fake_server, driven_host, open_signed_in
from querrin_host import wait_until

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
NAMES = ["Search", "Content Search", "Quick Launcher", "Launcher Panel", "Settings",
         "Language: English", "Logout"]
CONTROL_ROLES = {"push button", "toggle button", "link"}
READY = "location.pathname === '/search' && !!document.querySelector('.app-sign-out')"


def private_accessibility_bus(add_cleanup):
    """A session bus for this process and what it starts, with an accessibility bus on it."""
    daemon = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
        stdout=subprocess.PIPE, text=True)
    add_cleanup(daemon.wait, 10)
    add_cleanup(daemon.terminate)
    add_cleanup(daemon.stdout.close)
    address = daemon.stdout.readline().strip()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ.pop("NO_AT_BRIDGE", None)
    launcher = subprocess.Popen(
        [BUS_LAUNCHER, "--launch-immediately"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    add_cleanup(launcher.wait, 10)
    add_cleanup(launcher.terminate)


def named_controls(app):
    """(role, name, states) of every control below `app`, the page's document included."""
    from gi.repository import Atspi  # noqa: E402 (imported once the bus is known)

    found = []
    pending = [app]
    while pending:
        node = pending.pop()
        try:
            role = node.get_role_name()
            name = node.get_name()
            count = node.get_child_count()
        except Exception:  # a node that went away while the tree was read
            continue
        if role in CONTROL_ROLES:
            states = node.get_state_set()
            found.append((role, name, states.contains(Atspi.StateType.FOCUSABLE),
                          node_attributes(node)))
        pending.extend(child for child in (node.get_child_at_index(i) for i in range(count)) if child)
    return found


def node_attributes(node):
    try:
        return node.get_attributes() or {}
    except Exception:
        return {}


def program_apps(pid):
    from gi.repository import Atspi

    desktop = Atspi.get_desktop(0)
    apps = []
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None:
            continue
        try:
            owner = app.get_process_id()
        except Exception:
            continue
        # The window belongs to the program; its page is drawn by a web process it started.
        if owner == pid or parent_pid(owner) == pid:
            apps.append(app)
    return apps


def parent_pid(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return None


def program_pid(host):
    with open(host.pid_file, encoding="ascii") as recorded:
        return int(recorded.read())


@unittest.skipUnless(os.path.exists(BUS_LAUNCHER) and shutil.which("dbus-daemon"),
                     "at-spi2-core is not installed")
class AccessibilityTreeTest(unittest.TestCase):
    def setUp(self):
        private_accessibility_bus(self.addCleanup)
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi

        Atspi.init()
        self.fake = fake_server(self.addCleanup)
        self.host = driven_host(self.addCleanup)

    def test_the_bar_names_its_entries_the_language_switch_and_logout(self):
        open_signed_in(self.host, self.fake.base, "/search", READY)
        pid = program_pid(self.host)
        controls = []

        def every_name_read():
            nonlocal controls
            controls = [c for app in program_apps(pid) for c in named_controls(app)]
            names = {name for _role, name, _focusable, _attributes in controls}
            return all(name in names for name in NAMES)

        self.assertTrue(wait_until(every_name_read, 30, interval=0.5),
                        f"controls read: {[(role, name) for role, name, *_ in controls]}")
        by_name = {name: (role, focusable, attributes) for role, name, focusable, attributes in controls}
        for name in NAMES:
            role, focusable, _attributes = by_name[name]
            self.assertIn(role, CONTROL_ROLES, name)
            self.assertTrue(focusable, f"{name} cannot take the keyboard focus")
        current = [name for name in NAMES[:5] if by_name[name][2].get("current") not in (None, "false")]
        self.assertEqual(current, ["Search"])


if __name__ == "__main__":
    unittest.main()
