"""exit_for_relaunch invoked from the page ends the program with exit code 0 at once."""

import unittest

from querrin_host import DrivenHost, wait_until

# Schedules the call a little later and answers the page's clock time of the call at once, so the
# measurement starts at the call itself and the driver's answer cannot be lost with the program.
SCHEDULE_INVOKE = """(() => {
  const at = Date.now() + 300;
  setTimeout(() => window.__QUERRIN_IPC__.invoke("exit_for_relaunch", {}).catch(() => {}),
             at - Date.now());
  return at / 1000;
})()"""

# The safeguard ends the process 200 ms after the command in any case; allow scheduling slack.
ENDS_WITHIN_SECONDS = 0.5


class RelaunchTest(unittest.TestCase):
    def test_ends_the_process_with_code_zero(self):
        host = DrivenHost()
        self.addCleanup(host.stop)
        started = host.eval(SCHEDULE_INVOKE)
        ended = wait_until(host.ended, 10)
        self.assertIsNotNone(ended, "the program did not end")
        code, when = ended
        self.assertEqual(code, 0)
        print(f"exit_for_relaunch: process ended {when - started:.3f} s after the call")
        self.assertLess(when - started, ENDS_WITHIN_SECONDS)
        self.assertIn("exit_for_relaunch invoked\n", host.stdout())


if __name__ == "__main__":
    unittest.main()
