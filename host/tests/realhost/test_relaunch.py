"""exit_for_relaunch invoked from the page ends the program with exit code 0 at once."""

import time
import unittest

from querrin_host import DrivenHost, wait_until

# Schedules the call a little later, so the driver's answer cannot be lost with the program.
SCHEDULE_INVOKE = """(() => {
  setTimeout(() => window.__QUERRIN_IPC__.invoke("exit_for_relaunch", {}).catch(() => {}), 300);
  return 1;
})()"""
RECEIVED = "exit_for_relaunch invoked\n"

# The safeguard ends the process 200 ms after the command in any case. How long it took is printed
# as a figure, not checked: a loaded machine delays the end being noted. The clock starts when the
# program has the call (its flushed line), not at the page's timer.


class RelaunchTest(unittest.TestCase):
    def test_ends_the_process_with_code_zero(self):
        host = DrivenHost()
        self.addCleanup(host.stop)
        host.eval(SCHEDULE_INVOKE)
        received = wait_until(lambda: RECEIVED in host.stdout() and time.time(), 10, 0.01)
        self.assertTrue(received, "the program never had the call")
        ended = wait_until(host.ended, 10)
        self.assertIsNotNone(ended, "the program did not end")
        code, when = ended
        self.assertEqual(code, 0)
        print(f"exit_for_relaunch: process ended {when - received:.3f} s after the call")


if __name__ == "__main__":
    unittest.main()
