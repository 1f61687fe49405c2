"""The real window on the test desktop: title, maximized and active at start; a close request hides
it and leaves the process running."""

import subprocess
import unittest

from querrin_host import Host, active_window_title, wait_until, window_ids, window_state


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.host = Host()
        self.addCleanup(self.host.stop)

    def test_starts_titled_maximized_and_active(self):
        window = self.host.window()
        self.assertTrue(
            wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in window_state(window), 10),
            window_state(window),
        )
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", window_state(window))
        self.assertEqual(wait_until(lambda: active_window_title() == "Querrin", 10), True)

    def test_close_request_hides_the_window_and_keeps_running(self):
        window = self.host.window()
        wait_until(lambda: active_window_title() == "Querrin", 10)
        self.assertEqual(subprocess.run(["wmctrl", "-i", "-c", window], check=False).returncode, 0)
        pid = self.host.process.pid
        self.assertTrue(
            wait_until(lambda: not window_ids("Querrin", pid), 10), "window still mapped"
        )
        # Still running a while after the close request.
        self.assertIsNone(self.host.process.poll())
        wait_until(lambda: self.host.process.poll() is not None, 1.5)
        self.assertIsNone(self.host.process.poll(), "the process ended on close")


if __name__ == "__main__":
    unittest.main()
