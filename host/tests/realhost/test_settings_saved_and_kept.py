"""Settings in the real program: a changed configuration value is saved to the server, the restart that
follows ends the program with code 0 after /api/relaunch, and the next start is still signed in with
every stored preference as it was (the web view's local storage outlives the process)."""

import json
import shutil
import tempfile
import unittest

from fake_client import PASSWORD, open_signed_in, fake_server
from querrin_host import DrivenHost, wait_until

CONFIG_LOADED = """(() => location.pathname === '/settings' &&
  document.querySelector('[data-card="system-config"] input[name="server-name"]')?.value === 'Fake Querrin')()"""

FILL_CONFIG = """(() => {
  for (const [name, value] of [['server-name', 'Renamed box'], ['current-password', arguments_password]]) {
    const input = document.querySelector(`[data-card="system-config"] input[name="${name}"]`);
    input.value = value; input.dispatchEvent(new Event('input', { bubbles: true }));
  }
  document.querySelector('[data-card="system-config"] .config-submit').click();
  return 1;
})()"""

STORAGE = "Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)]))"


class SettingsSavedAndKeptTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.data_dir = tempfile.mkdtemp(prefix="querrin-kept-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)

    def start_host(self):
        host = DrivenHost(data_dir=self.data_dir)
        self.addCleanup(host.stop)
        return host

    def test_saved_config_restart_and_a_start_that_keeps_everything(self):
        host = self.start_host()
        open_signed_in(host, self.fake.base, "/settings", CONFIG_LOADED,
                       extra_storage={"theme": "dark", "scan_config": '{"startPort":81,"endPort":90,"timeout":500}'})
        # One preference changed through the page itself: the language switch of the navigation bar.
        host.eval("(document.querySelector('.app-language-switch').click(), 1)")
        self.assertTrue(wait_until(lambda: host.eval("localStorage.getItem('locale')") == "zh", 10))

        host.eval(FILL_CONFIG.replace("arguments_password", json.dumps(PASSWORD)))
        self.assertTrue(wait_until(lambda: host.eval(
            "!!document.querySelector('.el-message-box .el-button--primary')"), 10), "no restart question")
        self.assertEqual(self.fake.call("/api/get_config")["server_name"], "Renamed box")
        kept = host.eval(STORAGE)
        # Clicked after the script has returned: the program may end before a reply could come back.
        host.eval("(setTimeout(() => document.querySelector('.el-message-box .el-button--primary').click(), 500), 1)")
        ended = wait_until(host.ended, 10)
        self.assertIsNotNone(ended, "the program did not end")
        self.assertEqual(ended[0], 0)
        self.assertEqual(len(self.fake.logged("GET", "/api/relaunch")), 1)
        host.stop()

        again = self.start_host()
        self.assertTrue(wait_until(lambda: again.eval(
            "location.pathname === '/search' && !!document.querySelector('.search-input input')"), 20),
            f"the next start shows {again.eval('location.pathname')}")
        self.assertEqual(again.eval(STORAGE), kept)
        nav = "document.querySelector('.app-nav')?.innerText ?? ''"
        self.assertTrue(wait_until(lambda: "设置" in again.eval(nav), 10), again.eval(nav))


if __name__ == "__main__":
    unittest.main()
