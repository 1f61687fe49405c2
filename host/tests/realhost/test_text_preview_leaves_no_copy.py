"""Text previews in the real program, each drawn and closed: a closed preview leaves no copy of its
file in the web process, however often the file is previewed."""

import unittest

from fake_client import SHOWN_PATHS, driven_host, fake_server, file_row, open_signed_in, preview_and_close, type_into
from querrin_host import wait_until
from web_processes import copies_in_memory, engine_processes

END_OF_NOTES = b"the notes end here: 7f3a"
TEXT = "".join(f"line {n} of the notes\n" for n in range(500)).encode() + END_OF_NOTES
PATH = "/srv/notes/notes.txt"
# Garbage enough for the engine to collect, old and new.
MAKE_GARBAGE = """(() => {
  let kept = [];
  for (let i = 0; i < 200; i++) { kept.push(new Array(20000).fill(i + 0.5)); if (kept.length > 20) kept = []; }
  return 1;
})()"""


class TextPreviewLeavesNoCopyTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.fake.serve_file(PATH, TEXT, "text/plain")
        self.fake.script("POST", "/api/search", body={"data": [file_row(PATH, len(TEXT))], "total": 1})
        self.host = driven_host(self.addCleanup)

    def test_closed_text_previews_leave_no_copy_of_their_file(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        type_into(self.host, ".search-input input", "notes")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [PATH], 15))
        web = engine_processes(self.host)["web"]

        def previewed(times):
            for _ in range(times):
                preview_and_close(self.host, 0)

        def copies():
            self.host.eval(MAKE_GARBAGE)
            return copies_in_memory(web, END_OF_NOTES)

        previewed(2)
        before = min(copies() for _ in range(3))
        previewed(12)
        # The engine keeps a few of its buffers and the last previews' text a while after the close;
        # a copy kept per preview stays and adds up.
        settled = wait_until(lambda: copies() - before <= 5, 20, 0.5)
        self.assertTrue(settled, f"copies of the file after 2 previews: {before}, after 14: {copies()}")


if __name__ == "__main__":
    unittest.main()
