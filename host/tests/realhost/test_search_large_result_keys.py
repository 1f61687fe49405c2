"""The arrow keys over a result of 50,000,000 hits in the real program. WebKitGTK keeps the position
bar's scroll position in whole pixels, and beyond its capped height one hit is far less than a pixel:
a key step past the window's edge moves the bar by nothing and gets no scroll event. Each step must
still fetch the next window and highlight the next hit, and Enter must open that hit."""

import json
import unittest

from fake_client import driven_host, fake_server, open_signed_in
from querrin_host import wait_until

TOTAL = 50_000_000

TYPE = """(() => {
  const box = document.querySelector('.search-input input');
  box.value = arguments_text; box.dispatchEvent(new Event('input', { bubbles: true }));
  return 1;
})()"""

SHOWN = """(() => {
  const rows = [...document.querySelectorAll('.el-table__body tr.el-table__row')];
  const current = document.querySelector('.el-table__body tr.current-row');
  const bar = document.querySelector('[data-testid="position-bar"] .el-scrollbar__wrap');
  return { names: rows.map((row) => row.cells[0].textContent.trim()),
           current: current ? current.cells[0].textContent.trim() : null,
           barTop: bar ? bar.scrollTop : null };
})()"""

PRESS = """(() => {
  const key = arguments_key;
  document.querySelector('[data-testid="result-table"]').dispatchEvent(
    new KeyboardEvent('keydown', { key, code: key, bubbles: true, cancelable: true }));
  return 1;
})()"""


def hit_name(index):
    """The fake's made-up hit `index` in ascending order (tests/fake-server/endpoints/search.ts)."""
    return f"hit {index:010d}.txt"


class ArrowKeysOverLargeResultTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fake = fake_server(cls.addClassCleanup)
        cls.fake.call("/__synthetic-search", {"total": TOTAL})
        cls.host = driven_host(cls.addClassCleanup)
        open_signed_in(cls.host, cls.fake.base, "/search", "!!document.querySelector('.search-input input')",
                       extra_storage={"sortAscPref": "true"})

    def shown(self):
        return self.host.eval(SHOWN)

    def test_each_step_past_the_edge_moves_by_one_hit_and_enter_opens_it(self):
        self.host.eval(TYPE.replace("arguments_text", json.dumps("hit")))
        self.assertTrue(wait_until(lambda: self.shown()["names"][:1] == [hit_name(0)], 20),
                        f"the first window did not show: {self.shown()}")
        self.host.eval("(document.querySelectorAll('.el-table__body tr.el-table__row')[9].click(), 1)")
        self.assertTrue(wait_until(lambda: self.shown()["current"] == hit_name(9), 10))
        bar_tops = set()
        for step in range(1, 11):
            self.host.eval(PRESS.replace("arguments_key", json.dumps("ArrowDown")))
            expected = hit_name(9 + step)
            self.assertTrue(wait_until(lambda: self.shown()["current"] == expected, 10),
                            f"step {step}: {self.shown()}")
            shown = self.shown()
            self.assertEqual(shown["names"][0], hit_name(step))
            bar_tops.add(shown["barTop"])
        # Ten hits in fifty million are less than one whole pixel: the bar moved by a pixel at most,
        # and not with every step.
        self.assertLessEqual(max(bar_tops) - min(bar_tops), 1, bar_tops)

        self.host.eval(PRESS.replace("arguments_key", json.dumps("Enter")))
        opened = self.fake.wait_for("POST", "/api/openfile", 10)
        self.assertTrue(opened, "Enter opened nothing")
        self.assertEqual(json.loads(opened[0]["rawBody"])["path"], f"/synthetic/{hit_name(19)}")


if __name__ == "__main__":
    unittest.main()
