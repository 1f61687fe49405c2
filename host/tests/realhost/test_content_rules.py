"""Content rules in the real program against the fake Querrin server: a rule added from the settings
card (its editor shows the embedded file search), written with "Update Content Rules", and the
server's write run followed in the progress dialog until it succeeds."""

import json
import shutil
import tempfile
import unittest
import urllib.request

from querrin_host import DrivenHost, start_fake_server, wait_until

TOKEN = "fake-token-7f3a"

CARD = "document.querySelector('[data-card=\"content-rules\"]')"

CARD_READY = f"""(() => location.pathname === '/settings' && !!{CARD} &&
  !{CARD}.querySelector('.el-loading-mask:not([style*="display: none"])'))()"""

CLICK_IN = """(() => {
  const button = [...document.querySelectorAll(arguments_scope + ' button')]
    .find((b) => b.textContent.trim() === arguments_label);
  if (!button) return 0;
  button.click();
  return 1;
})()"""

# The rule editor is open when its embedded file search has listed the new rule's hits.
EDITOR_LISTS_HITS = """(() => {
  const dialog = document.querySelector('[data-testid="rule-dialog"]');
  return !!dialog && dialog.offsetParent !== null &&
    dialog.querySelectorAll('.el-table__body tr.el-table__row').length > 0;
})()"""

PROGRESS = """(() => {
  const dialog = document.querySelector('[data-testid="write-progress-dialog"]');
  if (!dialog) return null;
  const text = (id) => dialog.querySelector(`[data-testid="write-progress-${id}"]`)?.textContent.trim() ?? '';
  return {
    state: dialog.querySelector('[data-testid="write-progress-bar"]').dataset.state,
    counts: text('counts'),
    message: text('message'),
  };
})()"""


def fetch_json(url):
    with urllib.request.urlopen(url, timeout=30) as reply:
        return json.loads(reply.read())


class ContentRulesTest(unittest.TestCase):
    def setUp(self):
        self.server, self.base = start_fake_server()
        self.addCleanup(self.stop_server)
        self.data_dir = tempfile.mkdtemp(prefix="querrin-rules-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)

    def stop_server(self):
        self.server.terminate()
        self.server.wait(10)

    def logged(self, method, path):
        return [entry for entry in fetch_json(f"{self.base}/__fake/log")
                if entry["method"] == method and entry["path"] == path]

    def click(self, host, scope, label):
        clicked = host.eval(CLICK_IN.replace("arguments_scope", json.dumps(scope))
                            .replace("arguments_label", json.dumps(label)))
        self.assertEqual(clicked, 1, f"no button {label!r} in {scope}")

    def test_a_rule_added_from_the_card_is_written_and_the_run_followed_to_success(self):
        host = DrivenHost(data_dir=self.data_dir)
        self.addCleanup(host.stop)
        host.eval(
            f"(localStorage.setItem('apiBaseUrl', {json.dumps(self.base)}),"
            f" localStorage.setItem('access_token', {json.dumps(TOKEN)}),"
            " localStorage.setItem('locale', 'en'), location.assign('/settings'), 1)")
        # The cards load one after another: until its own load has been answered, the card has no
        # overlay yet, and the rules that load brings would replace a rule added before it.
        self.assertTrue(wait_until(lambda: self.logged("GET", "/api/get_rules") and host.eval(CARD_READY), 20),
                        "the content rules card did not load")

        self.click(host, '[data-card="content-rules"]', "Add Rule")
        self.assertTrue(wait_until(lambda: host.eval(EDITOR_LISTS_HITS), 20), "the rule editor lists no hits")
        self.click(host, '[data-testid="rule-dialog"]', "Save")
        self.click(host, '[data-card="content-rules"]', "Update Content Rules")

        seen = []

        def finished():
            progress = host.eval(PROGRESS)
            if progress and progress not in seen:
                seen.append(progress)
            return progress and progress["state"] != "active"

        self.assertTrue(wait_until(finished, 20), f"the run did not end: {seen}")
        self.assertEqual(seen[-1], {"state": "success", "counts": "Processing Files: 12,345 / 12,345",
                                    "message": "Content rules written"})
        writes = self.logged("POST", "/api/write_rules")
        self.assertEqual(len(writes), 1)
        rules = json.loads(writes[0]["rawBody"])["rules"]
        self.assertEqual([(rule["search_content"], rule["kind"], rule["start"], rule["end"]) for rule in rules],
                         [("*", 2, 0, 9)])
        self.assertGreaterEqual(len(self.logged("GET", "/api/write_rules_progress")), 2)


if __name__ == "__main__":
    unittest.main()
