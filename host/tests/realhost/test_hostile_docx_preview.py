"""A Word file built to attack the page that previews it (web/tests/support/hostile-documents.mjs: script
in a symbol run, a javascript: link, a style id that hides the page's buttons, embedded HTML),
previewed in the real program: its text shows, none of its script runs, the token is never sent, the
host bridge is never called and the program keeps running with its Close button in view."""

import os
import shutil
import subprocess
import tempfile
import unittest

from fake_client import choose_from_row_menu, file_row, open_signed_in, type_into, SHOWN_PATHS, fake_server, driven_host
from querrin_host import wait_until

GENERATOR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "web", "tests", "support",
                                         "hostile-documents.mjs"))
DOCX_PATH = "/srv/docs/hostile.docx"
# The text the generator's files show (BODY_TEXT there).
BODY_TEXT = "Hostile document body"

# The document's text, whether the viewer draws into the page or into a frame of its own.
SHOWN_TEXT = """(() => {
  const area = document.querySelector('.file-preview-dialog .preview-content');
  if (!area) return '';
  const frames = [...area.querySelectorAll('iframe')].map((f) => f.contentDocument?.body?.innerText ?? '');
  return [area.innerText, ...frames].join('\\n');
})()"""

# Every image of the preview has loaded or failed: an error handler would have run by then.
IMAGES_SETTLED = """(() => {
  const area = document.querySelector('.file-preview-dialog .preview-content');
  const docs = [document, ...[...area.querySelectorAll('iframe')].map((f) => f.contentDocument)];
  return docs.every((doc) => doc && [...doc.images].every((image) => image.complete));
})()"""

CLOSE_SHOWN = """(() => {
  const button = document.querySelector('.file-preview-dialog .toolbar-close');
  return !!button && button.offsetParent !== null && getComputedStyle(button).display !== 'none';
})()"""


class HostileDocxPreviewTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        work = tempfile.mkdtemp(prefix="querrin-hostile-")
        self.addCleanup(shutil.rmtree, work, True)
        subprocess.run(["node", GENERATOR, work, self.fake.base, self.fake.base + "/api/docx-link"], check=True)
        with open(os.path.join(work, "hostile.docx"), "rb") as docx:
            data = docx.read()
        self.fake.serve_file(DOCX_PATH, data, "application/vnd.openxmlformats-officedocument.wordprocessingml.document")
        self.fake.script("POST", "/api/search", body={"data": [file_row(DOCX_PATH, len(data))], "total": 1})
        self.host = driven_host(self.addCleanup)

    def shown_or_ended(self):
        """The document's text shows, or the program has ended (as the file's script would make it)."""
        try:
            return self.host.ended() or BODY_TEXT in self.host.eval(SHOWN_TEXT)
        except AssertionError:
            if wait_until(self.host.ended, 5):
                return True
            raise

    def test_the_document_shows_and_nothing_of_it_runs(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        type_into(self.host, ".search-input input", "hostile")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [DOCX_PATH], 15))
        choose_from_row_menu(self.host, 0, "Preview")

        self.assertTrue(wait_until(self.shown_or_ended, 30), "the document's text did not show")
        self.assertIsNone(self.host.ended(), f"the program ended; it printed {self.host.stdout()!r}")
        self.assertTrue(wait_until(lambda: self.host.eval(IMAGES_SETTLED), 15))
        # One more round of the page's tasks, then the page answers: a handler would have run.
        self.assertEqual(self.host.script("setTimeout(() => arguments[0](window.__hostileRan ?? null))"), None)

        self.assertIsNone(self.host.ended(), "the program ended")
        self.assertNotIn("exit_for_relaunch invoked", self.host.stdout())
        self.assertEqual([entry["path"] for entry in self.fake.log() if entry["path"].startswith("/api/evil")], [])
        self.assertTrue(self.host.eval(CLOSE_SHOWN), "the preview's Close button is hidden")
        self.assertEqual(self.host.eval("location.pathname"), "/search")


if __name__ == "__main__":
    unittest.main()
