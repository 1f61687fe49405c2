"""Restart from the settings view of the real program against the fake Querrin server: the server
receives /api/relaunch and the program ends with code 0 at once; after a password change and restart,
the next start of the program lands on the sign-in page."""

import json
import tempfile
import shutil
import unittest
import urllib.request

from querrin_host import DrivenHost, start_fake_server, wait_until

TOKEN = "fake-token-7f3a"
PASSWORD = "admin-pass-1"
# The page asks the host to exit 150 ms after sending the relaunch request and the host's safeguard
# ends the process 200 ms after that at the latest: about 0.25 s here on an idle machine.

SETTINGS_READY = """(() => location.pathname === '/settings' &&
  !!document.querySelector('[data-card="management"] button'))()"""

CLICK_BUTTON = """(() => {
  const button = [...document.querySelectorAll('[data-card="management"] button')]
    .find((b) => b.textContent.trim() === arguments_label);
  button.click();
  return 1;
})()"""

QUESTION_SHOWN = "!!document.querySelector('.el-message-box .el-button--primary')"

# Confirms a little later and tells the fake server the page's clock time of the click itself (by a
# beacon, which outlives the page), so a late timer on a busy machine does not count as exit time.
SCHEDULE_CONFIRM = """(() => {
  setTimeout(() => {
    navigator.sendBeacon(arguments_marker, String(Date.now() / 1000));
    document.querySelector('.el-message-box .el-button--primary').click();
  }, 300);
  return 1;
})()"""
CLICK_MARKER = "/realhost-marker/confirmed"

FILL_PASSWORDS = """(() => {
  for (const [name, value] of [['old-password', arguments_old], ['new-password', 'changed pass']]) {
    const input = document.querySelector(`input[name="${name}"]`);
    input.value = value;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }
  return 1;
})()"""


def fetch_json(url):
    with urllib.request.urlopen(url, timeout=30) as reply:
        return json.loads(reply.read())


class SettingsRestartTest(unittest.TestCase):
    def setUp(self):
        self.server, self.base = start_fake_server()
        self.addCleanup(self.stop_server)
        self.data_dir = tempfile.mkdtemp(prefix="querrin-settings-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)

    def stop_server(self):
        self.server.terminate()
        self.server.wait(10)

    def start_host(self):
        host = DrivenHost(data_dir=self.data_dir)
        self.addCleanup(host.stop)
        return host

    def open_settings(self, host):
        host.eval(
            f"(localStorage.setItem('apiBaseUrl', {json.dumps(self.base)}),"
            f" localStorage.setItem('access_token', {json.dumps(TOKEN)}),"
            " localStorage.setItem('locale', 'en'), location.assign('/settings'), 1)")
        self.assertTrue(wait_until(lambda: host.eval(SETTINGS_READY), 20), "the settings view did not open")

    def click(self, host, label):
        host.eval(CLICK_BUTTON.replace("arguments_label", json.dumps(label)))
        self.assertTrue(wait_until(lambda: host.eval(QUESTION_SHOWN), 10), f"no question after {label}")

    def confirm_and_wait_for_exit(self, host):
        host.eval(SCHEDULE_CONFIRM.replace("arguments_marker", json.dumps(self.base + CLICK_MARKER)))
        ended = wait_until(host.ended, 10)
        self.assertIsNotNone(ended, "the program did not end")
        code, when = ended
        clicked = wait_until(lambda: self.logged("POST", CLICK_MARKER), 5)
        self.assertTrue(clicked, "the page did not report its click")
        clicked = float(clicked[0]["rawBody"])
        self.assertEqual(code, 0)
        # How soon is a figure, not a check: a loaded machine delays the page's timers.
        print(f"settings restart: process ended {when - clicked:.3f} s after the confirmation")
        self.assertGreater(when, clicked)
        self.assertIn("exit_for_relaunch invoked\n", host.stdout())

    def logged(self, method, path):
        return [entry for entry in fetch_json(f"{self.base}/__fake/log")
                if entry["method"] == method and entry["path"] == path]

    def relaunches(self):
        return self.logged("GET", "/api/relaunch")

    def test_restart_reaches_the_server_and_ends_the_program(self):
        host = self.start_host()
        self.open_settings(host)
        self.click(host, "Restart")
        self.confirm_and_wait_for_exit(host)
        relaunches = self.relaunches()
        self.assertEqual(len(relaunches), 1)
        self.assertEqual(relaunches[0]["headers"].get("authorization"), TOKEN)

    def test_after_a_password_change_and_restart_the_next_start_is_signed_out(self):
        host = self.start_host()
        self.open_settings(host)
        host.eval(FILL_PASSWORDS.replace("arguments_old", json.dumps(PASSWORD)))
        self.click(host, "Change Password")
        self.confirm_and_wait_for_exit(host)
        self.assertEqual(len(self.relaunches()), 1)

        again = self.start_host()
        landed = wait_until(lambda: again.eval(
            "location.pathname === '/login' && !!document.querySelector('.login-card')"), 20)
        self.assertTrue(landed, f"the next start shows {again.eval('location.pathname')}")
        self.assertIsNone(again.eval("localStorage.getItem('access_token')"))


if __name__ == "__main__":
    unittest.main()
