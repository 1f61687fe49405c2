"""The program under faults of its own start and surroundings: config.json that is no file, a second
start beside a stopped first one, the session bus ending, and a read-only data folder. The page's
web process and cut downloads are in test_page_and_download_faults.py."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from querrin_host import APP, Host, wait_until, window_ids
from web_processes import WEB_PROCESS, children

class OddConfigFileTest(unittest.TestCase):
    def test_a_config_that_is_no_file_is_refused_and_the_start_goes_on(self):
        work = tempfile.mkdtemp(prefix="querrin-odd-config-")
        self.addCleanup(shutil.rmtree, work, True)
        fifo = os.path.join(work, "config.json")
        os.mkfifo(fifo)  # nobody ever writes to it
        link = os.path.join(work, "zero.json")
        os.symlink("/dev/zero", link)
        cases = [
            ("a FIFO in the working folder", {"cwd": work},
             "config.json not found or invalid at config.json: a FIFO, not a regular file, "
             "using default config"),
            ("a link to /dev/zero as --config", {"app_args": ["--config", link]},
             f"Failed to read config.json from {link}: a character device, not a regular file, "
             "using default config"),
        ]
        for name, options, line in cases:
            with self.subTest(name):
                host = Host(watch_output=True, **options)
                try:
                    host.window()  # the usual start: window, tray and hot keys set up
                    self.assertIsNone(host.process.poll())
                finally:
                    out, _ = host.stop()
                self.assertEqual([l for l in out.splitlines() if "config.json" in l], [line])
                # The defaults name no hot keys.
                self.assertIn("No hotkeys configured, skipping hotkey registration", out)


class StoppedFirstInstanceTest(unittest.TestCase):
    def test_a_second_start_beside_a_stopped_first_one_ends_with_status_1(self):
        first = Host()
        self.addCleanup(first.stop)
        first.window()
        os.kill(first.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, first.process.pid, signal.SIGCONT)

        second = subprocess.Popen([APP], env=dict(os.environ, QUERRIN_TEST_DATA_DIR=first.data_dir),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(second.kill)
        web_processes = set()

        def ended():
            web_processes.update(name for name in children(second.pid) if name == WEB_PROCESS)
            return second.poll() is not None

        # Well past the claim's few seconds; the bus's own 25 s wait would end as a start beside.
        self.assertTrue(wait_until(ended, 60), "the second start runs beside the stopped one")
        out, err = second.communicate()
        folder = os.path.realpath(os.path.join(first.data_dir, "data"))
        self.assertEqual(second.returncode, 1, out + err)
        self.assertEqual(err, f"Querrin already runs on the data folder {folder}, but it did not "
                              "answer the request to come forward\n")
        self.assertEqual(out, "")
        self.assertEqual(web_processes, set())


class SessionBusEndedTest(unittest.TestCase):
    def test_the_program_keeps_running_and_says_so(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(bus.wait, 10)
        self.addCleanup(bus.kill)
        address = bus.stdout.readline().strip()
        host = Host(extra_env={"DBUS_SESSION_BUS_ADDRESS": address}, watch_output=True)
        self.addCleanup(host.stop)
        window = host.window()

        bus.kill()
        self.assertTrue(wait_until(lambda: host.printed("The session bus went away"), 15),
                        host.out_lines)
        self.assertIsNone(host.process.poll())
        # The window still answers the desktop: Show/Hide by the window manager.
        subprocess.run(["wmctrl", "-i", "-c", window], check=True)
        self.assertTrue(wait_until(lambda: not window_ids("Querrin", host.process.pid), 10))
        self.assertIsNone(host.process.poll())


@unittest.skipUnless(os.geteuid() == 0, "mounting a read-only folder needs root")
class ReadOnlyDataFolderTest(unittest.TestCase):
    def test_a_read_only_data_folder_is_refused_untouched_with_its_line(self):
        mounted = tempfile.mkdtemp(prefix="querrin-read-only-")
        self.addCleanup(os.rmdir, mounted)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mounted], check=True)
        self.addCleanup(subprocess.run, ["umount", mounted], check=False)
        for name in ("data", "cache"):
            os.mkdir(os.path.join(mounted, name), 0o755)
        subprocess.run(["mount", "-o", "remount,ro", mounted], check=True)

        start = subprocess.run([APP], env=dict(os.environ, QUERRIN_TEST_DATA_DIR=mounted),
                               capture_output=True, text=True, timeout=60, check=False)
        self.assertEqual(start.returncode, 1, start.stdout + start.stderr)
        self.assertEqual(start.stderr, f"the data folder {mounted}/data is read-only: "
                                       "Read-only file system\n")
        self.assertEqual(start.stdout, "")
        self.assertEqual(os.stat(os.path.join(mounted, "data")).st_mode & 0o777, 0o755)


if __name__ == "__main__":
    unittest.main()
