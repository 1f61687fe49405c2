"""One running program per data folder: a second start on the same folder brings the first one's
window forward (here out of the tray) and ends with status 0, saying so in one line; starts on other
data folders, or without a session bus to ask on, run on their own."""

import os
import subprocess
import unittest

from querrin_host import APP, Host, wait_until, window_ids


def active_window_pid():
    done = subprocess.run(["xdotool", "getactivewindow", "getwindowpid"], capture_output=True,
                          text=True, check=False)
    return done.stdout.strip()


class SingleInstanceTest(unittest.TestCase):
    def start(self, **options):
        host = Host(**options)
        self.addCleanup(host.stop)
        host.window()
        return host

    def test_second_start_on_the_same_folder_brings_the_first_window_forward_and_ends(self):
        first = self.start()
        pid = first.process.pid
        window = first.window()
        subprocess.run(["wmctrl", "-i", "-c", window], check=True)
        self.assertTrue(wait_until(lambda: not window_ids("Querrin", pid), 10), "not hidden")

        second = subprocess.run([APP], env=dict(os.environ, QUERRIN_TEST_DATA_DIR=first.data_dir),
                                capture_output=True, text=True, timeout=30, check=False)
        self.assertEqual(second.returncode, 0, second.stderr)
        folder = os.path.realpath(os.path.join(first.data_dir, "data"))
        # Only this line: the second start set up no tray icon and no hot keys of its own.
        self.assertEqual(second.stdout,
                         f"Querrin already runs on the data folder {folder}: "
                         "brought its window forward\n")

        self.assertEqual(wait_until(lambda: window_ids("Querrin", pid), 10), [window])
        self.assertTrue(wait_until(lambda: active_window_pid() == str(pid), 10),
                        "the first window did not become the active one")
        self.assertIsNone(first.process.poll())

    def test_other_folders_and_a_start_without_a_session_bus_run_on_their_own(self):
        hosts = [self.start(), self.start(),
                 self.start(extra_env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})]
        for host in hosts:
            self.assertTrue(window_ids("Querrin", host.process.pid))
            self.assertIsNone(host.process.poll())


if __name__ == "__main__":
    unittest.main()
