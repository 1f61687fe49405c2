"""The content search in the real program, sorted by a file-search condition: the condition edited in
the embedded file search goes out with the content query, and the page shows the server's hits for it,
only files that the condition selects, in its order."""

import json
import unittest

from fake_client import FakeClient, open_signed_in, type_into
from querrin_host import DrivenHost, start_fake_server, wait_until

VIEW = ".content-search-view"
DIALOG = "[data-testid=condition-dialog]"

# The "Full Path" column of the content results, found by its header.
SHOWN = f"""(() => {{
  const table = document.querySelector('{VIEW} [data-testid=result-table]');
  if (!table) return [];
  const column = [...table.querySelectorAll('.el-table__header th')]
    .findIndex((th) => th.textContent.trim() === 'Full Path');
  return [...table.querySelectorAll('.el-table__body tr.el-table__row')]
    .map((row) => row.cells[column].textContent.trim());
}})()"""

DIALOG_ROWS = f"document.querySelectorAll('{DIALOG} .el-table__body tr.el-table__row').length"


class ContentSearchConditionTest(unittest.TestCase):
    def setUp(self):
        server, base = start_fake_server()
        self.addCleanup(server.wait, 10)
        self.addCleanup(server.terminate)
        self.fake = FakeClient(base)
        self.host = DrivenHost()
        self.addCleanup(self.host.stop)

    def requests(self):
        return [json.loads(entry["rawBody"]) for entry in self.fake.logged("POST", "/api/content_search")]

    def test_a_condition_from_the_embedded_search_selects_and_orders_the_hits(self):
        host = self.host
        open_signed_in(host, self.fake.base, "/content-search", "!!document.querySelector('#content-search-input')",
                       extra_storage={"contentSortByPref": "file", "contentLoadIcons": "false"})
        type_into(host, "#content-search-input", "report")
        self.assertTrue(wait_until(lambda: host.eval(SHOWN), 20), "no content hits")

        host.eval(f"(document.querySelector('{VIEW} .advanced-collapse .el-collapse-item__header').click(), 1)")
        self.assertTrue(wait_until(lambda: host.eval(
            "(document.querySelector('[data-testid=configure-condition]')?.click(), "
            f"!!document.querySelector('{DIALOG} .search-input input'))"), 10), "no condition dialog")
        type_into(host, f"{DIALOG} .search-input input", "*.md")
        self.assertTrue(wait_until(lambda: host.eval(DIALOG_ROWS) > 0, 15), "the embedded search shows nothing")
        before = len(self.requests())
        host.eval("(document.querySelector('[data-testid=condition-save]').click(), 1)")

        self.assertTrue(wait_until(lambda: len(self.requests()) > before and self.requests()[-1]
                                   .get("file_search_condition", {}).get("search_content") == "*.md", 15))
        request = self.requests()[-1]
        self.assertEqual(request["sort_by"], "file")
        answer = self.fake.call("/api/content_search", request)
        expected = [row["full_path"] for row in answer["data"]]
        self.assertTrue(expected and all(path.endswith(".md") for path in expected), expected)
        self.assertTrue(wait_until(lambda: host.eval(SHOWN) == expected, 15), host.eval(SHOWN))
        self.assertEqual(self.fake.logged("POST", "/api/openfile"), [])


if __name__ == "__main__":
    unittest.main()
