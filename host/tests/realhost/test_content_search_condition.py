"""The content search in the real program, sorted by a file-search condition: the condition edited in
the embedded file search goes out with the content query, and the page shows the server's hits for it,
only files that the condition selects, in its order. Escape pressed on the keyboard inside a drop-down
of the dialog closes that drop-down only, and the dialog's edits are saved."""

import json
import subprocess
import unittest

from fake_client import open_signed_in, type_into, fake_server, driven_host
from querrin_host import wait_until, window_ids
from test_hotkeys import descendant_named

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

# The wildcard options' list opened, and its All box ticked and holding the focus, as a click leaves it.
TICK_ALL_WILDCARD_OPTIONS = f"""(() => {{
  document.querySelector('{DIALOG} [data-testid=wildcard-options] .el-select__wrapper').click();
  const box = document.querySelector('[data-testid=wildcard-all] input');
  if (!box || box.getClientRects().length === 0) return false;
  box.focus();
  box.click();
  return document.activeElement === box && box.checked;
}})()"""

SHOWN_LISTS = "[...document.querySelectorAll('.el-select-dropdown')].filter((e) => e.getClientRects().length > 0).length"


class ContentSearchConditionTest(unittest.TestCase):
    def setUp(self):
        self.fake = fake_server(self.addCleanup)
        self.host = driven_host(self.addCleanup)

    def open_condition_dialog(self, pattern):
        host = self.host
        open_signed_in(host, self.fake.base, "/content-search", "!!document.querySelector('#content-search-input')",
                       extra_storage={"contentSortByPref": "file", "contentLoadIcons": "false"})
        type_into(host, "#content-search-input", "report")
        self.assertTrue(wait_until(lambda: host.eval(SHOWN), 20), "no content hits")

        host.eval(f"(document.querySelector('{VIEW} .advanced-collapse .el-collapse-item__header').click(), 1)")
        self.assertTrue(wait_until(lambda: host.eval(
            "(document.querySelector('[data-testid=configure-condition]')?.click(), "
            f"!!document.querySelector('{DIALOG} .search-input input'))"), 10), "no condition dialog")
        type_into(host, f"{DIALOG} .search-input input", pattern)
        self.assertTrue(wait_until(lambda: host.eval(DIALOG_ROWS) > 0, 15), "the embedded search shows nothing")

    def saved_condition(self, before):
        self.host.eval("(document.querySelector('[data-testid=condition-save]').click(), 1)")
        self.assertTrue(wait_until(lambda: len(self.requests()) > before and self.requests()[-1]
                                   .get("file_search_condition"), 15), "the saved condition went out with nothing")
        return self.requests()[-1]["file_search_condition"]

    def requests(self):
        return [json.loads(entry["rawBody"]) for entry in self.fake.logged("POST", "/api/content_search")]

    def test_a_condition_from_the_embedded_search_selects_and_orders_the_hits(self):
        host = self.host
        self.open_condition_dialog("*.md")
        self.assertEqual(self.saved_condition(len(self.requests()))["search_content"], "*.md")
        request = self.requests()[-1]
        self.assertEqual(request["sort_by"], "file")
        answer = self.fake.call("/api/content_search", request)
        expected = [row["full_path"] for row in answer["data"]]
        self.assertTrue(expected and all(path.endswith(".md") for path in expected), expected)
        self.assertTrue(wait_until(lambda: host.eval(SHOWN) == expected, 15), host.eval(SHOWN))
        self.assertEqual(self.fake.logged("POST", "/api/openfile"), [])

    def test_escape_in_a_drop_down_of_the_dialog_closes_only_the_drop_down(self):
        host = self.host
        self.open_condition_dialog("*.txt")
        host.eval(f"(document.querySelector('{DIALOG} .advanced-collapse .el-collapse-item__header').click(), 1)")
        self.assertTrue(wait_until(lambda: host.eval(TICK_ALL_WILDCARD_OPTIONS), 10), "no wildcard options' list")
        # The key as the keyboard sends it, through X11 into WebKitGTK.
        pid = wait_until(lambda: descendant_named(host.driver.pid, "querrin_app"), 10)
        window = wait_until(lambda: window_ids("Querrin", pid), 20)[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", str(int(window, 16))], check=True)
        subprocess.run(["xdotool", "key", "Escape"], check=True)

        self.assertTrue(wait_until(lambda: host.eval(SHOWN_LISTS) == 0, 10), "the list stayed open")
        self.assertTrue(host.eval(f"document.querySelector('{DIALOG}').getClientRects().length > 0"), "the dialog closed")
        condition = self.saved_condition(len(self.requests()))
        self.assertEqual(condition["search_content"], "*.txt")
        self.assertTrue(condition.get("wildcard_param") and all(condition["wildcard_param"].values()), condition)


if __name__ == "__main__":
    unittest.main()
