"""The launcher panel in the real program against the fake Querrin server: the tiles are the list the
server stores, in its order; a double click opens the item through the server; removing an item in
edit mode asks first, then saves the list without it, and the server then holds what the panel
shows."""

import json
import unittest
import urllib.request

from fake_client import TOKEN, driven_host, fake_server, open_signed_in
from querrin_host import wait_until
GROUPS = [
    {"name": "Tools", "items": ["C:\\Tools\\app.exe", "C:\\Tools\\Reports", "D:/bin/run.bat"]},
    {"name": "Docs", "items": ["C:\\Docs\\plan.docx"]},
]

SHOWN = """(() => [...document.querySelectorAll('.launcher-section')]
  .map((s) => [...s.querySelectorAll('.launcher-tile .tile-name')].map((n) => n.textContent.trim())))()"""

DOUBLE_CLICK = """(() => {
  const tile = [...document.querySelectorAll('.launcher-tile')]
    .find((t) => t.querySelector('.tile-name').textContent.trim() === arguments_name);
  tile.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
  tile.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, detail: 2 }));
  return 1;
})()"""


def call(url, body=None, method=None):
    request = urllib.request.Request(
        url, data=None if body is None else json.dumps(body).encode(),
        headers={"Authorization": TOKEN, "Content-Type": "application/json"},
        method=method or ("GET" if body is None else "POST"))
    with urllib.request.urlopen(request, timeout=30) as reply:
        return json.loads(reply.read() or b"null")


class LauncherPanelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = fake_server(cls.addClassCleanup).base
        call(f"{cls.base}/api/launcher_groups", {"groups": GROUPS})
        cls.host = driven_host(cls.addClassCleanup)
        open_signed_in(cls.host, cls.base, "/launcher-panel",
                       "document.querySelectorAll('.launcher-tile').length === 4")

    def logged(self, method, path):
        return [entry for entry in call(f"{self.base}/__fake/log")
                if entry["method"] == method and entry["path"] == path]

    def stored_names(self):
        return [[item.replace("\\", "/").rstrip("/").split("/")[-1] for item in group["items"]]
                for group in call(f"{self.base}/api/launcher_groups")["groups"]]

    def test_1_shows_the_stored_list_and_opens_by_double_click(self):
        self.assertEqual(self.host.eval(SHOWN), self.stored_names())
        self.host.eval(DOUBLE_CLICK.replace("arguments_name", json.dumps("app.exe")))
        self.assertTrue(wait_until(lambda: self.logged("POST", "/api/openfile"), 10), "nothing was opened")
        opened = self.logged("POST", "/api/openfile")
        self.assertEqual(len(opened), 1)
        self.assertEqual(json.loads(opened[0]["rawBody"]),
                         {"path": "C:\\Tools\\app.exe", "work_folder": "C:\\Tools", "admin": False})
        self.assertNotIn("x-proxy", opened[0]["headers"])

    def test_2_a_removed_item_is_gone_from_the_server_too(self):
        self.host.eval("(document.querySelector('.edit-mode-button').click(), 1)")
        self.assertTrue(wait_until(lambda: self.host.eval("!!document.querySelector('.tile-remove')"), 10),
                        "edit mode shows no remove buttons")
        saves = len(self.logged("POST", "/api/launcher_groups"))
        self.host.eval("""(() => {
          const tile = [...document.querySelectorAll('.launcher-tile')]
            .find((t) => t.querySelector('.tile-name').textContent.trim() === 'run.bat');
          tile.querySelector('.tile-remove').click(); return 1; })()""")
        question = wait_until(lambda: self.host.eval(
            "document.querySelector('.el-message-box__message')?.textContent.trim() ?? ''"), 10)
        self.assertEqual(question, 'Are you sure you want to delete "run.bat"?')
        self.assertEqual(self.host.eval("document.querySelectorAll('.launcher-tile').length"), 4,
                         "the item went before the question was answered")
        self.host.eval("(document.querySelector('.el-message-box .el-button--primary').click(), 1)")
        self.assertTrue(wait_until(lambda: self.host.eval(
            "document.querySelectorAll('.launcher-tile').length === 3"), 10), "the item stayed")
        self.assertTrue(wait_until(lambda: len(self.logged("POST", "/api/launcher_groups")) > saves, 10),
                        "the removal was not saved")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN) == self.stored_names(), 10))
        self.assertEqual(self.stored_names(), [["app.exe", "Reports"], ["plan.docx"]])


if __name__ == "__main__":
    unittest.main()
