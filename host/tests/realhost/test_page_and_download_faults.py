"""The program under faults of its engine and of its end: its page's web process killed (the client
comes back, once, then says it stopped), and the staging folders of downloads cut off by the
program's end."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from fake_client import TOKEN, download_folder, driven_host, fake_server, open_signed_in
from querrin_host import Host, wait_until, window_ids
from web_processes import WEB_PROCESS, children_named

SEARCH_READY = "!!document.querySelector('.search-input input')"


def web_processes(pid):
    return children_named(pid, WEB_PROCESS)


def kill_all(pids):
    for pid in pids:
        os.kill(pid, signal.SIGKILL)


def stored_token(data_dir):
    """Whether the engine has written the token of local storage to disk."""
    for folder, _, names in os.walk(os.path.join(data_dir, "data")):
        for name in names:
            with open(os.path.join(folder, name), "rb") as stored:
                data = stored.read()
            if TOKEN.encode("utf-16-le") in data or TOKEN.encode() in data:
                return True
    return False


class WebProcessKilledTest(unittest.TestCase):
    """WebDriver ends its session when the page's process dies, so the page is watched from the
    fake server's log and typed into with the real keyboard."""

    def test_the_client_comes_back_once_and_then_says_it_stopped(self):
        fake = fake_server(self.addCleanup)
        signing_in = driven_host(self.addCleanup)
        open_signed_in(signing_in, fake.base, "/search", SEARCH_READY)
        self.assertTrue(wait_until(lambda: stored_token(signing_in.data_dir), 15))
        data_dir = tempfile.mkdtemp(prefix="querrin-crash-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        shutil.copytree(signing_in.data_dir, data_dir, dirs_exist_ok=True)
        signing_in.stop()

        host = Host(data_dir=data_dir, watch_output=True)
        self.addCleanup(host.stop)
        window = host.window()
        pid = host.process.pid
        self.assertTrue(wait_until(lambda: fake.logged("GET", "/api/ver"), 20))
        # Every web process of the program: the page's is among them, whichever it is.
        first = web_processes(pid)
        self.assertTrue(first)
        calls_before = len(fake.log())
        kill_all(first)

        self.assertTrue(wait_until(lambda: host.printed("loading the client again"), 15),
                        host.out_lines)
        # A new web process shows the client again, still signed in: a search typed answers.
        self.assertTrue(wait_until(lambda: len(fake.log()) > calls_before, 20))
        second = web_processes(pid) - first
        self.assertTrue(second)
        typed = "reloaded"
        searched = lambda: [e for e in fake.logged("POST", "/api/search") if typed in e["rawBody"]]
        for _ in range(3):  # the box takes the keys once the reloaded page has focused it
            subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
            subprocess.run(["xdotool", "type", "--delay", "30", typed], check=True)
            if wait_until(searched, 5):
                break
        self.assertTrue(searched(), [e["path"] for e in fake.log()])
        self.assertEqual(searched()[0]["headers"]["authorization"], TOKEN)

        # Ended again within 30 s of the reload: no reload loop, the stopped page and its line.
        kill_all(second)
        self.assertTrue(wait_until(lambda: host.printed("the client stopped"), 15), host.out_lines)
        self.assertEqual(
            host.printed("The client's web process ended"),
            ["The client's web process ended (it crashed or was killed): loading the client again",
             "The client's web process ended (it crashed or was killed) again within 30 s of "
             "loading it again: the client stopped; restart the program (Exit in its tray menu, "
             "then start Querrin again)"])
        self.assertTrue(wait_until(lambda: web_processes(pid) - first - second, 15))
        self.assertIsNone(host.process.poll())
        self.assertEqual(window_ids("Querrin", pid), [window])


class StagingFoldersTest(unittest.TestCase):
    def setUp(self):
        self.downloads, self.env = download_folder(self.addCleanup, "querrin-staging-")
        self.fake = fake_server(self.addCleanup)
        self.fake.script("GET", "/api/download/srv/big.bin", mode="stall", body="x" * 65536)

    def staging(self):
        return sorted(n for n in os.listdir(self.downloads) if n.startswith(".querrin-download-"))

    def start_download(self, host):
        open_signed_in(host, self.fake.base, "/search", SEARCH_READY)
        host.eval(f"(window.open({self.fake.base!r} + '/api/download/srv/big.bin?Authorization="
                  f"{TOKEN}&x-proxy=local'), 1)")
        folders = wait_until(self.staging, 15)
        self.assertTrue(folders, os.listdir(self.downloads))
        return folders[0]

    def test_a_start_removes_the_folders_of_cut_downloads_and_keeps_a_running_ones(self):
        # A download cut by its program's end (killed, as at a logout).
        cut = driven_host(self.addCleanup, extra_env=self.env)
        left = self.start_download(cut)
        cut.stop()
        self.assertEqual(self.staging(), [left])

        # Another program on its own data folder, its download still arriving, shares the folder.
        running = driven_host(self.addCleanup, extra_env=self.env)
        self.assertTrue(wait_until(lambda: left not in self.staging(), 15), self.staging())
        kept = self.start_download(running)

        later = driven_host(self.addCleanup, extra_env=self.env)
        self.assertEqual(later.eval("1 + 1"), 2)  # started, its clean-up done
        self.assertEqual(self.staging(), [kept])
        self.assertIsNone(running.ended())


if __name__ == "__main__":
    unittest.main()
