"""The page in window "main", driven through WebKitWebDriver: served from the program's own scheme,
with the bridge object of the start-up script answering as the host decides."""

import os
import shutil
import tempfile
import unittest

from querrin_host import DrivenHost

# Resolves with ["ok", value] or ["err", message, is-an-Error].
INVOKE = """
const [cmd, args, done] = arguments;
window.__QUERRIN_IPC__.invoke(cmd, args).then(
  (value) => done(["ok", value]),
  (error) => done(["err", String(error && error.message), error instanceof Error]));
"""

# Listens to an event through the bridge, emits it from the page and reports what came back.
ROUND_TRIP = """
const [payload, done] = arguments;
const ipc = window.__QUERRIN_IPC__;
ipc.onEvent((event, received) => { if (event === "round-trip") done(received); });
ipc.invoke("plugin:event|listen", { event: "round-trip", target: { kind: "Any" }, handler: 1 })
  .then(() => ipc.invoke("plugin:event|emit", { event: "round-trip", payload }))
  .catch((error) => done("failed: " + error.message));
"""


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.host = DrivenHost()

    @classmethod
    def tearDownClass(cls):
        cls.host.stop()

    def invoke(self, cmd, args=None):
        return self.host.script(INVOKE, cmd, args or {})

    def test_page_comes_from_the_custom_scheme_and_mounts(self):
        # The window opens "/"; the front end's router may move on from there.
        self.assertEqual(self.host.eval("location.protocol + '//' + location.host"),
                         "querrin://localhost")
        self.assertEqual(self.host.eval("document.title"), "Querrin")
        self.assertTrue(self.host.eval("document.querySelector('#app').childElementCount > 0"))
        self.assertEqual(self.host.eval("document.contentType"), "text/html")

    def test_bridge_object_is_frozen_and_cannot_be_replaced(self):
        described = self.host.eval(
            "(() => { const d = Object.getOwnPropertyDescriptor(window, '__QUERRIN_IPC__');"
            " return [d.writable, d.configurable, Object.isFrozen(d.value)]; })()"
        )
        self.assertEqual(described, [False, False, True])
        self.assertEqual(
            self.host.eval(
                "(() => { try { window.__QUERRIN_IPC__ = null; } catch (e) {}"
                " return typeof window.__QUERRIN_IPC__.invoke; })()"
            ),
            "function",
        )

    def test_answers_and_refusals_reach_the_page(self):
        cases = [
            ("plugin:app|name", {}, ["ok", "querrin_app"]),
            ("plugin:app|version", {}, ["ok", "0.1.0"]),
            ("plugin:window|title", {"label": "main"}, ["ok", "Querrin"]),
            ("plugin:window|is_visible", {"label": "main"}, ["ok", True]),
            ("plugin:window|hide", {}, ["err", "Command plugin:window|hide not allowed by ACL", True]),
            (
                "plugin:global-shortcut|register",
                {"shortcut": "ctrl+k"},
                ["err", "Command plugin:global-shortcut|register not allowed by ACL", True],
            ),
            ("EXIT_FOR_RELAUNCH", {}, ["err", "Command EXIT_FOR_RELAUNCH not found", True]),
        ]
        for cmd, args, expected in cases:
            with self.subTest(cmd=cmd):
                self.assertEqual(self.invoke(cmd, args), expected)
        self.assertEqual(self.host.eval("document.visibilityState"), "visible")

    def test_a_post_without_the_run_key_is_refused(self):
        answer = self.host.script(
            "const done = arguments[0];"
            "window.webkit.messageHandlers.querrin.postMessage({ key: 'guess', cmd: 'plugin:app|name', args: {} })"
            ".then((v) => done(['ok', v]), (e) => done(['err', String(e && e.message ? e.message : e)]));"
        )
        self.assertEqual(answer, ["err", "Command plugin:app|name not allowed by ACL"])

    def test_a_page_taller_than_the_window_gets_a_classic_scrollbar(self):
        # An overlay scrollbar takes no width; a classic one narrows the document's client area.
        widths = self.host.eval(
            "(() => { const tall = document.createElement('div'); tall.style.height = '300vh';"
            " document.body.append(tall); const shown = document.documentElement.clientWidth;"
            " tall.remove(); return [innerWidth, shown, document.documentElement.clientWidth]; })()"
        )
        self.assertLess(widths[1], widths[0], widths)
        self.assertEqual(widths[2], widths[0], widths)

    def test_events_arrive_as_data(self):
        payload = {"text": '</script><b>"quoted"</b>\\n', "list": [1, None, "\u00e4\u4e2d"]}
        self.assertEqual(self.host.script(ROUND_TRIP, payload), payload)


class StorageTest(unittest.TestCase):
    def test_data_folders_are_private_to_the_user(self):
        data_dir = tempfile.mkdtemp(prefix="querrin-storage-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        host = DrivenHost(data_dir=data_dir)
        host.stop()
        for name in ("data", "cache"):
            mode = os.stat(os.path.join(data_dir, name)).st_mode & 0o777
            self.assertEqual(mode, 0o700, name)

    def test_local_storage_survives_a_restart(self):
        data_dir = tempfile.mkdtemp(prefix="querrin-storage-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        first = DrivenHost(data_dir=data_dir)
        try:
            first.eval("(localStorage.setItem('apiBaseUrl', 'http://127.0.0.1:9'), 1)")
        finally:
            first.stop()
        second = DrivenHost(data_dir=data_dir)
        try:
            self.assertEqual(second.eval("localStorage.getItem('apiBaseUrl')"), "http://127.0.0.1:9")
        finally:
            second.stop()


if __name__ == "__main__":
    unittest.main()
