"""The signed-in window driven by the keyboard alone, in the program's own engine: real key presses
(X11 events from xdotool into WebKitGTK) Tab to each entry of the navigation bar and press it, then
switch the language and sign out. The page is only read, never driven, by WebDriver."""

import subprocess
import unittest

from fake_client import fake_server, driven_host, open_signed_in
from querrin_host import wait_until, window_ids
from test_hotkeys import descendant_named

READY = "location.pathname === '/search' && !!document.querySelector('.app-sign-out')"
# What names the focused element to its user: its label, else its text.
FOCUSED_NAME = """(() => {
  const element = document.activeElement;
  if (!element || element === document.body) return '';
  return element.getAttribute('aria-label') || element.innerText.trim();
})()"""
CURRENT_ENTRY = "document.querySelector('nav [aria-current=page]')?.innerText.trim() ?? null"

# (entry reached by Tab, key that presses it, the route it opens). Enter and Space alike, as a
# keyboard user presses a button.
VIEW_STEPS = [
    ("Content Search", "Return", "/content-search"),
    ("Quick Launcher", "space", "/quick-launcher"),
    ("Launcher Panel", "Return", "/launcher-panel"),
    ("Settings", "space", "/settings"),
    ("Search", "Return", "/search"),
]
# The page's focus moves once per Tab; the walk through a view's controls ends well before this.
MOST_PRESSES = 80


class KeyboardWalkTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.host = driven_host(self.addCleanup)
        open_signed_in(self.host, self.fake.base, "/search", READY)
        pid = wait_until(lambda: descendant_named(self.host.driver.pid, "querrin_app"), 10)
        window = wait_until(lambda: window_ids("Querrin", pid), 20)[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", str(int(window, 16))], check=True)

    def focused(self):
        return self.host.eval(FOCUSED_NAME)

    def press(self, key):
        subprocess.run(["xdotool", "key", key], check=True)

    def tab_to(self, name):
        """Presses Tab until the focused control is named `name`; each press waits for the focus to
        move before the next."""
        seen = []
        for _ in range(MOST_PRESSES):
            before = self.host.eval("document.activeElement")
            self.press("Tab")
            wait_until(lambda: self.host.eval("document.activeElement") != before, 5)
            seen.append(self.focused())
            if seen[-1] == name:
                return
        self.fail(f"Tab never reached {name!r}; focused on the way: {seen}")

    def test_every_view_the_language_and_sign_out_by_keyboard(self):
        host = self.host
        for name, key, path in VIEW_STEPS:
            with self.subTest(entry=name):
                self.tab_to(name)
                self.press(key)
                self.assertTrue(wait_until(lambda: host.eval("location.pathname") == path, 15),
                                f"{name} left the page at {host.eval('location.pathname')}")
                self.assertTrue(wait_until(lambda: host.eval(CURRENT_ENTRY) == name, 10),
                                f"the bar marks {host.eval(CURRENT_ENTRY)!r} as the current view")

        self.tab_to("Language: English")
        self.press("Return")
        self.assertTrue(wait_until(lambda: self.focused() == "语言: 中文", 10),
                        f"the language switch reads {self.focused()!r}")
        self.assertEqual(host.eval(CURRENT_ENTRY), "搜索")

        self.tab_to("退出登录")
        self.press("space")
        self.assertTrue(wait_until(lambda: host.eval("location.pathname") == "/login", 15),
                        f"signing out left the page at {host.eval('location.pathname')}")
        self.assertIsNone(host.eval("localStorage.getItem('access_token')"))
        self.assertEqual(host.eval("localStorage.getItem('locale')"), "zh")


if __name__ == "__main__":
    unittest.main()
