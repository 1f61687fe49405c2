"""The file search in the real program against the fake Querrin server: typing searches and shows
the server's rows and total, the next page asks for the next window, and a cleared box clears the
rows without a request. Checks what the page shows against what the server itself answers."""

import json
import unittest
import urllib.request

from fake_client import TOKEN, driven_host, fake_server, open_signed_in
from querrin_host import wait_until

SHOWN = """(() => {
  const rows = [...document.querySelectorAll('.el-table__body tr.el-table__row')];
  const total = document.querySelector('[data-testid="total"]');
  return { paths: rows.map((row) => row.cells[3].textContent.trim()),
           total: total ? total.textContent : null };
})()"""

TYPE = """(() => {
  const box = document.querySelector('.search-input input');
  box.value = arguments_text; box.dispatchEvent(new Event('input', { bubbles: true }));
  return 1;
})()"""


def fetch_json(url, body=None, headers=None):
    request = urllib.request.Request(
        url, data=None if body is None else json.dumps(body).encode(), headers=headers or {},
        method="GET" if body is None else "POST")
    with urllib.request.urlopen(request, timeout=30) as reply:
        return json.loads(reply.read())


class SearchAgainstFakeServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = fake_server(cls.addClassCleanup).base
        cls.host = driven_host(cls.addClassCleanup)
        open_signed_in(cls.host, cls.base, "/search", "!!document.querySelector('.search-input input')")

    def searches(self):
        return [entry for entry in fetch_json(f"{self.base}/__fake/log")
                if entry["method"] == "POST" and entry["path"] == "/api/search"]

    def type_text(self, text):
        self.host.eval(TYPE.replace("arguments_text", json.dumps(text)))

    def server_answer(self, logged):
        # Ask the server the same question the page asked, to know what the page must show.
        headers = {key: value for key, value in logged["headers"].items()
                   if key.lower() in ("authorization", "content-type")}
        return fetch_json(f"{self.base}/api/search", json.loads(logged["rawBody"]), headers)

    def wait_for_rows_of(self, answer):
        expected = [row["full_path"] for row in answer["data"]]
        shown = wait_until(lambda: self.host.eval(SHOWN)["paths"] == expected, 15)
        self.assertTrue(shown, f"page shows {self.host.eval(SHOWN)}, server answered {expected[:3]}…")
        self.assertIn(str(answer["total"]), self.host.eval(SHOWN)["total"])

    def test_typing_paging_and_clearing(self):
        self.type_text("report")
        self.assertTrue(wait_until(lambda: len(self.searches()) >= 1, 15), "no search was sent")
        first = self.searches()[-1]
        self.assertEqual(first["headers"].get("authorization"), TOKEN)
        request = json.loads(first["rawBody"])
        self.assertEqual(request["start"], 0)
        answer = self.server_answer(first)
        self.assertGreater(answer["total"], len(answer["data"]), "the query should fill more than a page")
        self.assertTrue(answer["data"], "the corpus should match the query")
        self.wait_for_rows_of(answer)

        page_size = request["end"] - request["start"] + 1
        before = len(self.searches())
        self.host.eval("(document.querySelector('.el-pagination .btn-next').click(), 1)")
        self.assertTrue(wait_until(lambda: len(self.searches()) > before, 15), "next page sent nothing")
        second = self.searches()[-1]
        self.assertEqual(json.loads(second["rawBody"])["start"], page_size)
        self.wait_for_rows_of(self.server_answer(second))

        before = len(self.searches())
        self.type_text("")
        self.assertTrue(wait_until(lambda: self.host.eval(SHOWN)["paths"] == [], 10))
        self.assertEqual(len(self.searches()), before, "clearing the box must not search")


if __name__ == "__main__":
    unittest.main()
