"""Downloads and pop-ups in the real program. "Download" on a result row opens the file's download
address in a window of its own: the fake server receives it with the path and query intact, and the
file is saved into the user's download folder (XDG_DOWNLOAD_DIR). A page that the client opens with
window.open runs without the host's script bridge, which only the main window's page has."""

import json
import os
import shutil
import tempfile
import unittest
import urllib.parse

from fake_client import TOKEN, FakeClient, choose_from_row_menu, file_row, open_signed_in, type_into, SHOWN_PATHS
from querrin_host import DrivenHost, run, start_fake_server, wait_until, window_ids
from test_hotkeys import descendant_named

SERVER = "build box"
FILE_PATH = "/srv/share/Q3 #2 50% +&数据.bin"
CONTENT = bytes(range(256)) * 64


class DownloadsAndPopupsTest(unittest.TestCase):
    def setUp(self):
        server, base = start_fake_server()
        self.addCleanup(server.wait, 10)
        self.addCleanup(server.terminate)
        self.fake = FakeClient(base)
        self.fake.serve_file(FILE_PATH, CONTENT, "application/octet-stream", server_name=SERVER)
        row = file_row(FILE_PATH, len(CONTENT), server_name=SERVER)
        self.fake.script("POST", "/api/search", body={"data": [row], "total": 1})

        work = tempfile.mkdtemp(prefix="querrin-downloads-")
        self.addCleanup(shutil.rmtree, work, True)
        self.downloads = os.path.join(work, "downloads")
        os.makedirs(os.path.join(work, "config"))
        os.makedirs(self.downloads)
        with open(os.path.join(work, "config", "user-dirs.dirs"), "w", encoding="utf-8") as dirs:
            dirs.write(f'XDG_DOWNLOAD_DIR="{self.downloads}"\n')
        self.host = DrivenHost(extra_env={"XDG_CONFIG_HOME": os.path.join(work, "config")})
        self.addCleanup(self.host.stop)
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")

    def saved(self):
        for name in os.listdir(self.downloads):
            with open(os.path.join(self.downloads, name), "rb") as file:
                if file.read() == CONTENT:
                    return name
        return None

    def test_a_row_download_reaches_the_server_whole_and_lands_in_the_download_folder(self):
        type_into(self.host, ".search-input input", "Q3")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [FILE_PATH], 15))
        choose_from_row_menu(self.host, 0, "Download")

        asked = self.fake.wait_for("GET", "/api/download/" + FILE_PATH)
        self.assertTrue(asked, [entry["path"] for entry in self.fake.log()])
        query = urllib.parse.parse_qs(asked[0]["search"])
        self.assertEqual(query["Authorization"], [TOKEN])
        self.assertEqual(query["x-proxy"], [SERVER])
        name = wait_until(self.saved, 15)
        self.assertTrue(name, f"the download folder holds {os.listdir(self.downloads)}")
        self.assertIn("数据", name)
        # The window that carried the download is gone once the file is saved.
        self.assertTrue(wait_until(lambda: self.program_windows() == ["Querrin"], 10), self.program_windows())

    def program_windows(self):
        pid = descendant_named(self.host.driver.pid, "querrin_app")
        return [line.split(None, 4)[4] for line in run("wmctrl", "-lp").splitlines()
                if line.split(None, 4)[2] == str(pid)]

    def test_a_page_opened_by_window_open_has_no_bridge(self):
        self.assertEqual(self.host.eval("typeof window.__QUERRIN_IPC__"), "object")
        self.host.eval(f"(window.open({json.dumps(self.fake.base + '/__bridge-probe')}), 1)")
        report = self.fake.wait_for("GET", "/__bridge-probe/report")
        self.assertTrue(report, "the opened page did not report")
        query = urllib.parse.parse_qs(report[0]["search"])
        self.assertEqual(query, {"bridge": ["undefined"], "opener": ["false"]})
        self.assertTrue(wait_until(lambda: window_ids("Bridge probe"), 10), "no window shows the page")
        self.assertEqual(self.host.eval("typeof window.__QUERRIN_IPC__"), "object")


if __name__ == "__main__":
    unittest.main()
