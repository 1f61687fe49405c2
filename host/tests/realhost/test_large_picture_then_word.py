"""A large SVG previewed and closed, then a Word file, in the real program: the SVG shows the notice that
it is too large instead of being drawn (drawn, one of tens of megabytes held the page for many seconds
and left the next Word preview hanging), the Word file shows, and a search still answers."""

import os
import unittest

from fake_client import (PREVIEW_DRAWN, PRESS_ESCAPE, PREVIEW_SHOWN, SHOWN_PATHS, choose_from_row_menu,
                         driven_host, fake_server, file_row, open_signed_in, type_into)
from querrin_host import wait_until

LETTER = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "shared", "fixtures",
                                      "preview", "real", "business-letter.docx"))
SVG_PATH = "/srv/plans/site-plan.svg"
DOCX_PATH = "/srv/docs/business-letter.docx"
SHAPE = b'<rect x="10" y="20" width="30" height="40" fill="#3a7"/>'

NOTICE = """(() => {
  const notice = document.querySelector('.file-preview-dialog .unsupported-notice');
  return notice ? notice.innerText : '';
})()"""
# The document's text, whether the viewer draws into the page or into a frame of its own.
WORD_TEXT = """(() => {
  const area = document.querySelector('.file-preview-dialog .preview-content');
  if (!area) return '';
  const frames = [...area.querySelectorAll('iframe')].map((f) => f.contentDocument?.body?.innerText ?? '');
  return [area.innerText, ...frames].join('\\n');
})()"""


class LargePictureThenWordTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        svg = b'<svg xmlns="http://www.w3.org/2000/svg">' + SHAPE * (30 * 1024 * 1024 // len(SHAPE)) + b"</svg>"
        with open(LETTER, "rb") as letter:
            docx = letter.read()
        self.fake.serve_file(SVG_PATH, svg, "image/svg+xml")
        self.fake.serve_file(DOCX_PATH, docx, "application/vnd.openxmlformats-officedocument.wordprocessingml.document")
        self.fake.script("POST", "/api/search", body={
            "data": [file_row(SVG_PATH, len(svg)), file_row(DOCX_PATH, len(docx))], "total": 2})
        self.host = driven_host(self.addCleanup)

    def close_preview(self):
        self.host.eval(PRESS_ESCAPE)
        self.assertTrue(wait_until(lambda: not self.host.eval(PREVIEW_SHOWN), 10), "Escape left the preview open")

    def test_the_word_file_shows_and_a_search_answers(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        type_into(self.host, ".search-input input", "plan")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [SVG_PATH, DOCX_PATH], 15))

        choose_from_row_menu(self.host, 0, "Preview")
        self.assertTrue(wait_until(lambda: "too large to preview" in self.host.eval(NOTICE), 15),
                        "the large SVG did not show its notice")
        self.assertTrue(self.host.eval(PREVIEW_DRAWN))
        self.assertEqual(self.host.eval("document.querySelectorAll('.file-preview-dialog img').length"), 0)
        self.close_preview()

        choose_from_row_menu(self.host, 1, "Preview")
        self.assertTrue(wait_until(lambda: self.host.eval(PREVIEW_DRAWN), 60), "the Word file was not drawn")
        self.assertEqual(self.host.eval(PREVIEW_DRAWN), True, "the Word file showed an error")
        self.assertTrue(wait_until(lambda: "Company Name" in self.host.eval(WORD_TEXT), 15),
                        "the Word file shows no text")
        self.close_preview()

        searches = len(self.fake.logged("POST", "/api/search"))
        type_into(self.host, ".search-input input", "letter")
        self.assertTrue(wait_until(lambda: len(self.fake.logged("POST", "/api/search")) > searches, 15),
                        "the search was not sent")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [SVG_PATH, DOCX_PATH], 15),
                        "the search's rows did not show")
        downloads = [entry["path"] for entry in self.fake.log() if entry["path"] == "/api/download" + SVG_PATH]
        self.assertEqual(downloads, [], "the large SVG was fetched")


if __name__ == "__main__":
    unittest.main()
