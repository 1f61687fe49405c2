"""The program's web process starts with the engine's ordinary heap growth, whatever the machine's
memory: the setting the program makes for it has reached the process."""

import unittest

from querrin_host import DrivenHost, wait_until
from web_processes import engine_processes

SETTING = b"JSC_aggressiveHeapThresholdInMB"


def environment(pid):
    with open(f"/proc/{pid}/environ", "rb") as recorded:
        return dict(entry.split(b"=", 1) for entry in recorded.read().split(b"\0") if b"=" in entry)


class ScriptHeapTest(unittest.TestCase):
    def setUp(self):
        self.host = DrivenHost()
        self.addCleanup(self.host.stop)

    def test_the_web_process_gets_the_ordinary_heap_growth(self):
        self.assertTrue(wait_until(
            lambda: self.host.eval("document.querySelector('#app').childElementCount > 0"), 20))
        web = engine_processes(self.host)["web"]
        self.assertEqual(environment(web).get(SETTING), b"1000000")


if __name__ == "__main__":
    unittest.main()
