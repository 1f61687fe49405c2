"""The file search as a user works it in the real program: a search sorted by a column header and paged,
a PDF and a video previewed from the row menu (the video plays on; the same clip cut short ends in the
failure notice), Escape back to the results, and the results exported to a TSV file that lands in the download folder and reads back as the server's rows."""

import json
import os
import unittest

from fake_client import (choose_from_row_menu, download_folder, file_row, open_signed_in, type_into, SHOWN_PATHS,
                         fake_server, driven_host)
from querrin_host import wait_until

FIXTURES = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "shared",
                                        "fixtures", "preview"))

PDF_INK = """(() => {
  const canvas = document.querySelector('.file-preview-dialog .vue-office-pdf-wrapper canvas');
  if (!canvas || !canvas.width) return false;
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  for (let i = 0; i < data.length; i += 4 * 31) if (data[i] + data[i + 1] + data[i + 2] < 300) return true;
  return false;
})()"""

VIDEO_TIME = "document.querySelector('.file-preview-dialog video')?.currentTime ?? -1"
VIDEO_STATE = """(() => { const v = document.querySelector('.file-preview-dialog video');
  return v && [v.readyState, v.networkState, v.error?.code, v.error?.message, v.paused, v.currentTime, v.currentSrc,
    document.querySelector('.file-preview-dialog .preview-content').innerText.slice(0, 200)]; })()"""
PREVIEW_SHOWN = "[...document.querySelectorAll('.file-preview-dialog')].some((d) => d.offsetParent !== null)"
CUT_CLIP = "/srv/cut/cut.webm"
FAILURE_NOTICE = """(() => { const notice = document.querySelector('.file-preview-dialog .error-notice');
  if (!notice) return null;
  return [notice.querySelector('.el-alert__title').textContent.trim(),
    notice.querySelector('.notice-download').textContent.trim()]; })()"""
ESCAPE = """(document.activeElement || document.body).dispatchEvent(
  new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true })), 1"""


class SearchPreviewExportTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.downloads, download_env = download_folder(self.addCleanup, "querrin-search-flow-")
        self.host = driven_host(self.addCleanup, extra_env=download_env)
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")

    def last_search(self):
        return json.loads(self.fake.logged("POST", "/api/search")[-1]["rawBody"])

    def answer(self, body):
        return [row["full_path"] for row in self.fake.call("/api/search", body)["data"]]

    def shows_answer_to_last_search(self):
        return wait_until(lambda: self.host.eval(SHOWN_PATHS) == self.answer(self.last_search()), 15)

    def search(self, text):
        count = len(self.fake.logged("POST", "/api/search"))
        type_into(self.host, ".search-input input", text)
        self.assertTrue(wait_until(lambda: len(self.fake.logged("POST", "/api/search")) > count, 15))
        self.assertTrue(self.shows_answer_to_last_search(), f"{text!r}: the page does not show the answer")

    def escape_back(self, text):
        self.host.eval(ESCAPE)
        self.assertTrue(wait_until(lambda: not self.host.eval(PREVIEW_SHOWN), 10), "Escape left the preview open")
        self.assertEqual(self.host.eval("document.querySelector('.search-input input').value"), text)

    def test_sort_page_preview_and_export(self):
        self.search("report")
        self.host.eval("(document.querySelectorAll('.el-table__header th')[4].click(), 1)")  # Size
        self.assertTrue(wait_until(lambda: self.last_search()["sort_by"] == "size", 10), "no sorted search")
        self.assertTrue(self.shows_answer_to_last_search())
        start = self.last_search()["start"]
        self.host.eval("(document.querySelector('.el-pagination .btn-next').click(), 1)")
        self.assertTrue(wait_until(lambda: self.last_search()["start"] > start, 10), "no next page")
        self.assertEqual(self.last_search()["sort_by"], "size")
        self.assertTrue(self.shows_answer_to_last_search())

        total = self.fake.call("/api/search", self.last_search())["total"]
        self.host.eval("(document.querySelector('[data-test=export]').click(), 1)")
        saved = wait_until(lambda: [n for n in os.listdir(self.downloads) if n.endswith(".tsv")], 20)
        self.assertTrue(saved, f"the download folder holds {os.listdir(self.downloads)}")
        path = os.path.join(self.downloads, saved[0])
        self.assertTrue(wait_until(lambda: len(read_lines(path)) == total + 1, 10), "the export is incomplete")
        first = self.answer(dict(self.last_search(), start=0, end=0))[0]
        self.assertIn(first, read_lines(path)[1].split("\t"))

        # The fake serves the preview fixtures under /srv/preview; the search lists just those two.
        rows = [file_row(f"/srv/preview/{name}", os.path.getsize(os.path.join(FIXTURES, name)))
                for name in ("report.pdf", "clip.webm")]
        self.fake.script("POST", "/api/search", body={"data": rows, "total": 2})
        type_into(self.host, ".search-input input", "preview")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [row["full_path"] for row in rows], 15))

        choose_from_row_menu(self.host, 0, "Preview")
        self.assertTrue(wait_until(lambda: self.host.eval(PDF_INK), 60), "the PDF page stayed blank")
        self.escape_back("preview")

        choose_from_row_menu(self.host, 1, "Preview")
        self.assertTrue(wait_until(lambda: self.host.eval(VIDEO_TIME) > 0.2, 20), self.host.eval(VIDEO_STATE))
        played = self.host.eval(VIDEO_TIME)
        self.assertTrue(wait_until(lambda: self.host.eval(VIDEO_TIME) > played, 10), "playback stopped")
        self.escape_back("preview")

        # The same clip cut after 5 KB: this engine's player, too, ends in the failure notice.
        with open(os.path.join(FIXTURES, "clip.webm"), "rb") as clip:
            self.fake.serve_file(CUT_CLIP, clip.read()[:5 * 1024], "video/webm")
        self.fake.script("POST", "/api/search", body={"data": [file_row(CUT_CLIP, 5 * 1024)], "total": 1})
        type_into(self.host, ".search-input input", "cut")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [CUT_CLIP], 15))
        choose_from_row_menu(self.host, 0, "Preview")
        self.assertTrue(wait_until(lambda: self.host.eval(FAILURE_NOTICE) == ["Preview failed", "Download File"], 30),
                        self.host.eval(VIDEO_STATE))
        self.escape_back("cut")


def read_lines(path):
    with open(path, encoding="utf-8") as tsv:
        return tsv.read().splitlines()


if __name__ == "__main__":
    unittest.main()
