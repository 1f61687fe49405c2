"""Where only a software rasteriser could draw the engine's GL, the program's page is painted by the
engine itself, without compositing: no compositor and no software GL threads in its web process."""

import os
import unittest

from querrin_host import DrivenHost, wait_until
from web_processes import engine_processes

# /proc keeps 15 characters of a thread's name; the engine keeps the end of its long ones
# ("eadedCompositor"), Mesa names its own "llvmpipe-N".
COMPOSITING_THREADS = ("Compositor", "llvmpipe")


def thread_names(pid):
    names = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm", encoding="utf-8") as comm:
                names.append(comm.read().strip())
        except OSError:
            pass  # the thread has ended
    return names


class SoftwareGlPaintingTest(unittest.TestCase):
    def setUp(self):
        # The test desktop turns compositing off for every run; this test needs the program's own
        # choice.
        kept = os.environ.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
        if kept is not None:
            self.addCleanup(os.environ.__setitem__, "WEBKIT_DISABLE_COMPOSITING_MODE", kept)
        self.host = DrivenHost(extra_env={"LIBGL_ALWAYS_SOFTWARE": "1"})
        self.addCleanup(self.host.stop)

    def test_the_page_is_painted_without_compositing(self):
        self.assertTrue(wait_until(
            lambda: self.host.eval("document.querySelector('#app').childElementCount > 0"), 20))
        # A frame or two after the page mounts, when a composited page has its threads.
        self.host.eval("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
        web = engine_processes(self.host)["web"]
        names = thread_names(web)
        self.assertTrue(names, "the web process has no threads to read")
        self.assertEqual([name for name in names if any(kind in name for kind in COMPOSITING_THREADS)], [])


if __name__ == "__main__":
    unittest.main()
