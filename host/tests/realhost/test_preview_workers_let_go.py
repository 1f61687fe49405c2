"""Text, Markdown and PDF previews in the real program, each drawn and closed: the engine keeps a
terminated worker object for the rest of the session, so whatever the page's listeners on a
preview's workers hold must come off with the close and be collected; and a closed text preview
leaves no copy of its file in the web process."""

import os
import unittest

from fake_client import (PREVIEW_DRAWN, PRESS_ESCAPE, SHOWN_PATHS, choose_from_row_menu, driven_host, fake_server,
                         file_row, open_signed_in, type_into)
from querrin_host import wait_until
from web_processes import copies_in_memory, engine_processes

FIXTURES = os.environ.get("QUERRIN_PREVIEW_FIXTURES") or os.path.abspath(os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "..", "shared", "fixtures", "preview"))
END_OF_NOTES = b"the notes end here: 7f3a"
TEXT = "".join(f"line {n} of the notes\n" for n in range(500)).encode() + END_OF_NOTES
MARKDOWN = "".join(f"## Part {n}\n\nA paragraph of *notes*.\n\n" for n in range(20)).encode()
PREVIEWS_EACH = 2

# Every listener the page puts on a worker is watched for its collection.
WATCH_WORKER_LISTENERS = """(() => {
  const seen = window.__workerListeners = { added: 0, collected: 0 };
  const registry = new FinalizationRegistry(() => seen.collected++);
  const add = Worker.prototype.addEventListener;
  Worker.prototype.addEventListener = function (type, listener, options) {
    seen.added++;
    registry.register(listener, null);
    return add.call(this, type, listener, options);
  };
  return 1;
})()"""
# Garbage enough for the engine to collect, old and new; then what has been collected so far.
MAKE_GARBAGE = """(() => {
  let kept = [];
  for (let i = 0; i < 200; i++) { kept.push(new Array(20000).fill(i + 0.5)); if (kept.length > 20) kept = []; }
  return window.__workerListeners;
})()"""
SHOWN = "[...document.querySelectorAll('.file-preview-dialog')].some((d) => d.offsetParent !== null)"


class PreviewWorkersLetGoTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        with open(os.path.join(FIXTURES, "report.pdf"), "rb") as pdf:
            files = [("/srv/notes/notes.txt", TEXT, "text/plain"), ("/srv/notes/README.md", MARKDOWN, "text/markdown"),
                     ("/srv/notes/report.pdf", pdf.read(), "application/pdf")]
        for path, data, content_type in files:
            self.fake.serve_file(path, data, content_type)
        self.paths = [path for path, _, _ in files]
        rows = [file_row(path, len(data)) for path, data, _ in files]
        self.fake.script("POST", "/api/search", body={"data": rows, "total": len(rows)})
        self.host = driven_host(self.addCleanup)

    def preview(self, row, path):
        choose_from_row_menu(self.host, row, "Preview")
        self.assertIs(wait_until(lambda: self.host.eval(PREVIEW_DRAWN), 60), True, f"{path} was not drawn")
        self.host.eval(PRESS_ESCAPE)
        self.assertTrue(wait_until(lambda: not self.host.eval(SHOWN), 10), "Escape left the preview open")

    def test_closed_previews_leave_nothing_on_their_workers(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        self.host.eval(WATCH_WORKER_LISTENERS)
        type_into(self.host, ".search-input input", "notes")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == self.paths, 15))
        for _ in range(PREVIEWS_EACH):
            for row, path in enumerate(self.paths):
                self.preview(row, path)

        added = self.host.eval("window.__workerListeners.added")
        # One per kind and preview at least: the text's fetch, the Markdown's and the PDF's workers.
        self.assertGreaterEqual(added, 3 * PREVIEWS_EACH)
        # A reference the collector finds on a stack may keep a listener or two a while longer;
        # listeners left on the ended workers stay for good.
        settled = wait_until(lambda: self.host.eval(MAKE_GARBAGE)["collected"] >= added - 2, 20, 0.2)
        self.assertTrue(settled, f"listeners on the closed previews' workers: {self.host.eval(MAKE_GARBAGE)}")

    def test_closed_text_previews_leave_no_copy_of_their_file(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        type_into(self.host, ".search-input input", "notes")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == self.paths, 15))
        web = engine_processes(self.host)["web"]

        def previewed(times):
            for _ in range(times):
                self.preview(0, self.paths[0])

        def copies():
            self.host.eval(MAKE_GARBAGE)
            return copies_in_memory(web, END_OF_NOTES)

        previewed(2)
        before = min(copies() for _ in range(3))
        previewed(8)
        # The engine lets go of its buffers and the last preview's text a while after the close; a
        # copy kept per preview stays.
        settled = wait_until(lambda: copies() - before <= 3, 20, 0.5)
        self.assertTrue(settled, f"copies of the file after 2 previews: {before}, after 10: {copies()}")

if __name__ == "__main__":
    unittest.main()
