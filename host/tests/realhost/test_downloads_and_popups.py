"""Downloads and pop-ups in the real program. "Download" on a result row opens the file's download
address in a window of its own: the fake server receives it with the path and query intact, and the
file is saved into the user's download folder (XDG_DOWNLOAD_DIR). No download replaces a file there:
a taken name gets a numbered one, a name the file system cannot take a usable one, and a download
that saves nothing is said on the page and on standard output. A download window saves a page or a
picture with a script as a file and never runs it. A page that the client opens with window.open
runs without the host's script bridge, which only the main window's page has."""

import json
import os
import unittest
import urllib.parse

from fake_client import (TOKEN, SHOWN_PATHS, choose_from_row_menu, download_folder, driven_host, fake_server,
                         file_row, open_signed_in, type_into)
from querrin_host import run, wait_until, window_ids
from test_hotkeys import descendant_named

SERVER = "build box"
USER_REPORT = b"THE USER'S OWN REPORT"
# Files whose script, run as a page, would report to the fake server with the token it was given.
HOSTILE_HTML = b'<!doctype html><title>page</title><script>fetch("/__script-ran/html" + location.search)</script>'
HOSTILE_SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">'
               b'<script>fetch("/__script-ran/svg" + location.search)</script></svg>')
PRESETS = [{"id": "1_a", "name": "Daily", "pageType": "search", "createdAt": 1, "updatedAt": 1,
            "params": {"searchText": "report"}}]
ERROR_TOAST = "[...document.querySelectorAll('.el-message--error')].map((m) => m.textContent.trim())"
FILE_PATH = "/srv/share/Q3 #2 50% +&数据.bin"
CONTENT = bytes(range(256)) * 64


class DownloadsAndPopupsTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.fake.serve_file(FILE_PATH, CONTENT, "application/octet-stream", server_name=SERVER)
        row = file_row(FILE_PATH, len(CONTENT), server_name=SERVER)
        self.fake.script("POST", "/api/search", body={"data": [row], "total": 1})

        self.downloads, download_env = download_folder(self.addCleanup, "querrin-downloads-")
        self.host = driven_host(self.addCleanup, extra_env=download_env)
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")

    def saved(self):
        for name in os.listdir(self.downloads):
            if not os.path.isfile(os.path.join(self.downloads, name)):
                continue  # a download still arriving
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

    def test_downloads_and_exports_keep_every_file_and_say_when_nothing_was_saved(self):
        with open(os.path.join(self.downloads, "report.txt"), "wb") as own:
            own.write(USER_REPORT)
        chinese, letters = "数" * 90 + ".txt", "a" * 300 + ".txt"
        # (full path, content type, saved names in order of download)
        files = [
            ("/srv/share/report.txt", "text/plain", ["report (1).txt", "report (2).txt"]),
            (f"/srv/share/{chinese}", "text/plain", ["数" * 83 + ".txt"]),
            (f"/srv/share/{letters}", "text/plain", ["a" * 251 + ".txt"]),
            ("/srv/..", "application/octet-stream", ["download"]),
            ("/", "application/octet-stream", ["download (1)"]),
            ("/srv/share/page.html", "text/html", ["page.html"]),
            ("/srv/share/picture.svg", "image/svg+xml", ["picture.svg"]),
        ]
        contents = {}
        for index, (path, kind, _) in enumerate(files):
            contents[path] = {"text/html": HOSTILE_HTML, "image/svg+xml": HOSTILE_SVG}.get(
                kind, f"file {index} of the server\n".encode())
            self.fake.serve_file(path, contents[path], kind)
        cut_path = "/srv/share/cut.bin"
        self.fake.script("GET", "/api/download/" + cut_path, mode="cut", body="x" * 4096)
        missing_path = "/srv/share/missing.txt"  # not served: the server answers 404
        rows = [file_row(path, len(contents[path])) for path, _, _ in files] + [
            file_row(cut_path, 4096), file_row(missing_path, 10)]
        self.fake.script("POST", "/api/search", body={"data": rows, "total": len(rows)})
        type_into(self.host, ".search-input input", "everything")
        self.assertTrue(wait_until(lambda: len(self.host.eval(SHOWN_PATHS)) == len(rows), 15))

        for index, (path, _, names) in enumerate(files):
            for name in names:
                choose_from_row_menu(self.host, index, "Download")
                self.assertTrue(wait_until(lambda: self.holds(name, contents[path]), 15),
                                f"{path} not saved as {name}: {sorted(os.listdir(self.downloads))}")
        self.assertTrue(self.holds("report.txt", USER_REPORT), "the user's own file changed")
        # Both script files were answered and saved whole; their windows are gone and ran nothing.
        self.assertTrue(wait_until(lambda: self.program_windows() == ["Querrin"], 10), self.program_windows())
        self.assertEqual([e["path"] for e in self.fake.log() if e["path"].startswith("/__script-ran")], [])

        for offset, name, reason in ((0, "cut.bin", "the transfer broke off before the whole file arrived"),
                                     (1, "missing.txt", "the server refused the file (HTTP 404)")):
            choose_from_row_menu(self.host, len(files) + offset, "Download")
            self.assertTrue(wait_until(lambda: f"Download failed: {name}" in self.host.eval(ERROR_TOAST), 15),
                            f"the page did not say that {name} failed")
            self.assertTrue(wait_until(lambda: f"Download failed: {name}: {reason}" in self.host.stdout(), 5),
                            self.host.stdout())
        self.assertNotIn(TOKEN, self.host.stdout())
        self.assertTrue(wait_until(lambda: self.program_windows() == ["Querrin"], 10), self.program_windows())
        saved = {name for _, _, names in files for name in names} | {"report.txt"}
        self.assertEqual(set(os.listdir(self.downloads)), saved, "a half file or a staging folder was left")

        # The page's own saves take the same way: a second export under the same name keeps both.
        for _ in range(2):
            count = len(self.named(".tsv"))
            self.host.eval("(document.querySelector('[data-test=export]').click(), 1)")
            self.assertTrue(wait_until(lambda: len(self.named(".tsv")) == count + 1, 20), os.listdir(self.downloads))
        self.host.eval(f"(localStorage.setItem('search_presets', {json.dumps(json.dumps(PRESETS))}),"
                       " window.__before_reload = 1, location.reload(), 1)")
        self.assertTrue(wait_until(lambda: self.host.eval(
            "!window.__before_reload && !!document.querySelector('[data-test=preset-button]')"), 20))
        self.host.eval("(document.querySelector('[data-test=preset-button]').click(), 1)")
        self.assertTrue(wait_until(lambda: self.host.eval(CLICK_VISIBLE.replace("SELECTOR", "preset-manage")), 10))
        for names in (["presets-file-search.json"], ["presets-file-search.json", "presets-file-search (1).json"]):
            self.assertTrue(wait_until(lambda: self.host.eval(CLICK_VISIBLE.replace("SELECTOR", "preset-export-all")), 10))
            self.assertTrue(wait_until(lambda: self.named(".json") == sorted(names), 15), os.listdir(self.downloads))
        for name in self.named(".json"):
            with open(os.path.join(self.downloads, name), encoding="utf-8") as export:
                self.assertEqual([p["name"] for p in json.load(export)["presets"]], ["Daily"])

    def holds(self, name, content):
        try:
            with open(os.path.join(self.downloads, name), "rb") as file:
                return file.read() == content
        except OSError:
            return False

    def named(self, extension):
        return sorted(name for name in os.listdir(self.downloads) if name.endswith(extension))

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


CLICK_VISIBLE = """(() => {
  const target = [...document.querySelectorAll('[data-test=SELECTOR]')].find((e) => e.offsetParent !== null);
  if (!target) return false;
  target.click();
  return true;
})()"""


if __name__ == "__main__":
    unittest.main()
