"""A Chinese PDF set in a standard CJK font that it does not embed, previewed in the real program: the
page shows its text, the character maps come from the program's own assets, and the PDF viewer never
asks its default outside address for them."""

import json
import unittest

from cjk_pdf import cjk_pdf
from fake_client import choose_from_row_menu, file_row, open_signed_in, type_into, SHOWN_PATHS, fake_server, driven_host
from querrin_host import wait_until

PDF_PATH = "/srv/docs/中文报告.pdf"

# Every address the page asks for with fetch or XMLHttpRequest, from now on.
RECORD_REQUESTS = """(() => {
  window.requestedUrls = [];
  const fetch = window.fetch;
  window.fetch = (input, init) => {
    requestedUrls.push(String(input instanceof Request ? input.url : new URL(input, location.href)));
    return fetch(input, init);
  };
  const open = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    requestedUrls.push(String(new URL(url, location.href)));
    return open.call(this, method, url, ...rest);
  };
  return 1;
})()"""

# Dark pixels on the first rendered PDF page: the page is white but for the text.
INK = """(() => {
  const canvas = document.querySelector('.file-preview-dialog .vue-office-pdf-wrapper canvas');
  if (!canvas || !canvas.width) return 0;
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  let dark = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 128 && data[i] + data[i + 1] + data[i + 2] < 300) dark++;
  return dark;
})()"""


CANVAS = """(() => [...document.querySelectorAll('.file-preview-dialog canvas')].map(
  (c) => `${c.width}x${c.height}`).join(', ') || 'no canvas')()"""


class PdfCharacterMapsTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        pdf = cjk_pdf("中文测试")
        self.fake.serve_file(PDF_PATH, pdf, "application/pdf")
        self.fake.script("POST", "/api/search", body={"data": [file_row(PDF_PATH, len(pdf))], "total": 1})
        self.host = driven_host(self.addCleanup)

    def test_the_chinese_text_shows_with_the_programs_own_character_maps(self):
        open_signed_in(self.host, self.fake.base, "/search", "!!document.querySelector('.search-input input')")
        self.host.eval(RECORD_REQUESTS)
        type_into(self.host, ".search-input input", "中文")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN_PATHS) == [PDF_PATH], 15))
        choose_from_row_menu(self.host, 0, "Preview")

        # Rendering a page in software takes seconds, and far longer on a small loaded machine.
        inked = wait_until(lambda: self.host.eval(INK) > 2000, 90, 0.5)
        self.assertTrue(inked, f"the page shows {self.host.eval(INK)} dark pixels on {self.host.eval(CANVAS)}")
        origin = self.host.eval("location.origin")
        urls = self.host.eval("requestedUrls")
        maps = [url for url in urls if "/cmaps/" in url]
        self.assertIn(f"{origin}/pdfjs/cmaps/UniGB-UCS2-H.bcmap", maps)
        self.assertEqual([url for url in maps if not url.startswith(origin + "/")], [])
        outside = [url for url in urls if not url.startswith((origin + "/", self.fake.base + "/", "blob:", "data:"))]
        self.assertEqual(outside, [], json.dumps(urls))


if __name__ == "__main__":
    unittest.main()
