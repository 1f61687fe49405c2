"""A long Markdown file previewed in the real program: while the document is prepared the window
keeps answering script calls, and then the document shows. WebKit's engine once took the page for
many seconds over a file of a few hundred KB (Debian's release notes of Node.js 5, 265 KB)."""

import os
import time
import unittest

from fake_client import choose_from_row_menu, file_row, open_signed_in, type_into, SHOWN_PATHS, fake_server, driven_host
from querrin_host import wait_until

NOTES = "/usr/share/doc/nodejs/changelogs/CHANGELOG_V5.md"
PATH = "/srv/real/CHANGELOG_V5.md"
# A script call is answered between the page's tasks; a page held by one task answers late. The
# bound leaves room for a loaded two-core machine, far under the seconds a held page takes.
ANSWER_WITHIN_S = 1.0
# The page fills the frame's document a part at a time: what it shows is read from that document.
SHOWN = """(() => { const frame = document.querySelector('.file-preview-dialog .markup-content');
  const shown = frame && frame.contentDocument;
  if (!shown || !shown.body) return null;
  return [shown.querySelectorAll('h2').length, (shown.querySelector('h1') || {}).textContent]; })()"""


class MarkdownPreviewAnswersTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.host = driven_host(self.addCleanup)
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")

    def test_window_answers_while_markdown_is_prepared(self):
        with open(NOTES, "rb") as notes:
            data = notes.read()
        releases = sum(1 for line in data.decode().splitlines() if line.startswith("## "))
        self.fake.serve_file(PATH, data, "text/markdown")
        self.fake.script("POST", "/api/search", body={"data": [file_row(PATH, len(data))], "total": 1})
        type_into(self.host, ".search-input input", "changelog")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [PATH], 15))

        choose_from_row_menu(self.host, 0, "Preview")
        self.fake.wait_for("GET", f"/api/download/{PATH}")
        expected = [releases, "Node.js 5 ChangeLog"]
        slowest, shown, deadline = 0.0, None, time.monotonic() + 60
        while shown != expected and time.monotonic() < deadline:
            asked = time.monotonic()
            shown = self.host.eval(SHOWN)
            slowest = max(slowest, time.monotonic() - asked)
            time.sleep(0.02)
        self.assertEqual(shown, expected)
        self.assertLess(slowest, ANSWER_WITHIN_S, f"a script call waited {slowest:.2f} s for the page")


if __name__ == "__main__":
    unittest.main()
