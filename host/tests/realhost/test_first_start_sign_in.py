"""The first start of the real program, with no server stored: the sign-in page finds no server at
the default address, its port scan finds the fake server on a neighbouring port, "Use Selected" takes
it, the server's agreement is accepted, and signing in with the fake's account lands on /search."""

import json
import socket
import unittest

from fake_client import PASSWORD, fake_server, driven_host
from querrin_host import wait_until

DEFAULT_PORT = 80
# A probe may take 300 ms by default. In WebKitGTK the first burst of a hundred probes takes 0.5 to 2 s
# on this shared machine, so the scan would pass the fake by; the scan settings (not a server) are
# stored as a user would set them in the dialog: a longer probe time and a range ending near the fake.
PROBE_MS = 3000


def free_port_after(port):
    """The first port above `port` that nothing listens on, in the scan's default range."""
    for candidate in range(port + 1, port + 200):
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", candidate))
                return candidate
            except OSError:
                continue
    raise AssertionError(f"no free port near {port}")


SET_INPUT = """(() => {
  const input = document.querySelector(arguments_selector);
  input.value = arguments_value; input.dispatchEvent(new Event('input', { bubbles: true }));
  return 1;
})()"""

CHOOSE_FOUND = """(() => {
  const row = [...document.querySelectorAll('.port-scan-dialog .result-row')]
    .find((r) => r.querySelector('.service-url').textContent.trim() === arguments_url);
  if (!row) return false;
  row.querySelector('input').click();
  return row.classList.contains('chosen');
})()"""


class FirstStartSignInTest(unittest.TestCase):
    def setUp(self):
        port = free_port_after(DEFAULT_PORT)
        self.fake = fake_server(self.addCleanup, "--port", str(port))
        self.url = f"http://localhost:{port}"
        self.host = driven_host(self.addCleanup)
        self.end_port = port + 20
        scan = {"startPort": DEFAULT_PORT, "endPort": self.end_port, "timeout": PROBE_MS}
        self.host.eval(f"(localStorage.setItem('scan_config', {json.dumps(json.dumps(scan))}), location.reload(), 1)")

    def set_input(self, selector, value):
        self.host.eval(SET_INPUT.replace("arguments_selector", json.dumps(selector))
                       .replace("arguments_value", json.dumps(value)))

    def test_scan_agreement_and_login_land_on_the_search(self):
        host = self.host
        self.assertIsNone(host.eval("localStorage.getItem('apiBaseUrl')"))
        self.assertTrue(wait_until(lambda: host.eval(
            "location.pathname === '/login' &&"
            f" document.querySelector('.port-scan-dialog .end-port input')?.value === '{self.end_port}'"), 20),
            "the scan did not start by itself")
        found = wait_until(lambda: host.eval(CHOOSE_FOUND.replace("arguments_url", json.dumps(self.url))), 30)
        self.assertTrue(found, "the scan did not list the fake server")
        host.eval("(document.querySelector('.scan-footer .el-button--primary').click(), 1)")

        self.assertTrue(wait_until(lambda: host.eval(
            "!!document.querySelector('.agreement-dialog .agreement-content h2')"), 15), "no agreement shown")
        self.assertEqual(host.eval("localStorage.getItem('apiBaseUrl')"), self.url)
        host.eval("(document.querySelector('.agreement-dialog .el-button--primary').click(), 1)")
        self.assertTrue(wait_until(lambda: not host.eval(
            "[...document.querySelectorAll('.agreement-dialog')].some((d) => d.offsetParent !== null)"), 10))

        self.set_input(".username input", "admin")
        self.set_input(".password input", PASSWORD)
        host.eval("(document.querySelector('.login-button').click(), 1)")
        self.assertTrue(wait_until(lambda: host.eval(
            "location.pathname === '/search' && !!document.querySelector('.search-input input')"), 15),
            f"signing in left the page at {host.eval('location.pathname')}")
        logins = self.fake.logged("POST", "/api/login")
        self.assertEqual([json.loads(entry["rawBody"])["username"] for entry in logins], ["admin"])
        token = host.eval("localStorage.getItem('access_token')")
        self.assertTrue(token)
        self.fake.call("/api/get_config", token=token)  # the server accepts the stored token


if __name__ == "__main__":
    unittest.main()
