"""PDF previews closed in the real program after their file has arrived but before its page is drawn:
the web process keeps no more than a bound above its size before the first preview, and goes idle."""

import os
import time
import unittest

from fake_client import choose_from_row_menu, file_row, open_signed_in, type_into, SHOWN_PATHS, fake_server, driven_host
from querrin_host import wait_until
from web_processes import cpu_seconds, engine_processes, pss_mb

# Beside the clone, or where QUERRIN_PREVIEW_FIXTURES says for a clone kept elsewhere.
FIXTURES = os.environ.get("QUERRIN_PREVIEW_FIXTURES") or os.path.abspath(os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "..", "shared", "fixtures", "preview"))
PDF_PATH = "/srv/docs/report.pdf"
CLOSES = 3
# The viewer's code and the engine's caches take some tens of MB at the first preview; a document
# kept after its close, with its worker, took more than 1 GB.
GROWTH_BOUND_MB = 150

# Closes the preview as soon as its file has reached the page; reports whether a page was drawn by then.
CLOSE_ONCE_ARRIVED = """(() => {
  const arrived = performance.getEntriesByType('resource')
    .some((entry) => entry.name.includes('/api/download/') && entry.responseEnd > 0);
  if (!arrived) return null;
  const drawn = !!document.querySelector('.file-preview-dialog .vue-office-pdf-wrapper canvas');
  document.querySelector('.file-preview-dialog .toolbar-close').click();
  performance.clearResourceTimings();
  return drawn ? 'drawn' : 'closed';
})()"""
PREVIEW_SHOWN = "[...document.querySelectorAll('.file-preview-dialog')].some((d) => d.offsetParent !== null)"


def busy_seconds(pid, window=1.0):
    start = cpu_seconds(pid)
    time.sleep(window)
    return cpu_seconds(pid) - start


class PdfClosedBeforeDrawnTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        with open(os.path.join(FIXTURES, "report.pdf"), "rb") as pdf:
            data = pdf.read()
        self.fake.serve_file(PDF_PATH, data, "application/pdf")
        self.fake.script("POST", "/api/search", body={"data": [file_row(PDF_PATH, len(data))], "total": 1})
        self.host = driven_host(self.addCleanup)

    def test_closed_previews_leave_the_web_process_its_size_and_idle(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        type_into(self.host, ".search-input input", "report")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [PDF_PATH], 15))
        web = engine_processes(self.host)["web"]
        wait_until(lambda: busy_seconds(web) < 0.2, 20)
        before = pss_mb(web)

        for _ in range(CLOSES):
            self.host.eval("(performance.clearResourceTimings(), 1)")
            choose_from_row_menu(self.host, 0, "Preview")
            outcome = wait_until(lambda: self.host.eval(CLOSE_ONCE_ARRIVED), 30, 0.02)
            self.assertEqual(outcome, "closed", "the preview was to be closed before its page was drawn")
            self.assertTrue(wait_until(lambda: not self.host.eval(PREVIEW_SHOWN), 10))

        # A document left working went on using about two cores; a few quiet seconds are plenty.
        idle = wait_until(lambda: busy_seconds(web) < 0.2, 30)
        self.assertTrue(idle, f"the web process is still busy: {busy_seconds(web):.2f} s of CPU per second")
        after = pss_mb(web)
        self.assertLess(after, before + GROWTH_BOUND_MB, f"web process PSS {before:.0f} MB before, {after:.0f} MB after")


if __name__ == "__main__":
    unittest.main()
