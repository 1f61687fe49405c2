"""Text, Markdown and PDF previews in the real program, each drawn and closed: the engine keeps a
terminated worker object for the rest of the session, so whatever the page's listeners on a
preview's workers hold must come off with the close and be collected."""

import os
import unittest

from fake_client import SHOWN_PATHS, driven_host, fake_server, file_row, open_signed_in, preview_and_close, type_into
from querrin_host import wait_until

FIXTURES = os.environ.get("QUERRIN_PREVIEW_FIXTURES") or os.path.abspath(os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "..", "shared", "fixtures", "preview"))
TEXT = "".join(f"line {n} of the notes\n" for n in range(500)).encode()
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

    def test_closed_previews_leave_nothing_on_their_workers(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        self.host.eval(WATCH_WORKER_LISTENERS)
        type_into(self.host, ".search-input input", "notes")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == self.paths, 15))
        for _ in range(PREVIEWS_EACH):
            for row in range(len(self.paths)):
                preview_and_close(self.host, row)

        added = self.host.eval("window.__workerListeners.added")
        # One per kind and preview at least: the text's fetch, the Markdown's and the PDF's workers.
        self.assertGreaterEqual(added, 3 * PREVIEWS_EACH)
        # A reference the collector finds on a stack may keep a listener or two a while longer;
        # listeners left on the ended workers stay for good.
        settled = wait_until(lambda: self.host.eval(MAKE_GARBAGE)["collected"] >= added - 2, 20, 0.2)
        self.assertTrue(settled, f"listeners on the closed previews' workers: {self.host.eval(MAKE_GARBAGE)}")


if __name__ == "__main__":
    unittest.main()
