"""What passport-collect holds for large files: the rows in flight, bounded by their bytes, not
their count times their size, whatever the threads, with CSV to standard output, whose cells are
never cut, as into a workbook. Hard links to one passport of 15 MB make the files."""
import os
import subprocess
import threading
import unittest

import collect_helpers as helpers

MB = 1 << 20
# The run is stopped past this, so that a tool that does not keep within its bounds cannot take
# the machine; it must keep within the goal.
CAP = 1536 * MB
GOAL = 512 * MB


def peak_of(args, env=None):
    """Runs the tool with standard output read and thrown away: (exit code, bytes written, peak
    resident memory in bytes, stopped at the cap)."""
    full = dict(os.environ, **(env or {}))
    tool = subprocess.Popen([helpers.COLLECT, *args], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=full)
    written = [0]
    stopped = threading.Event()

    def drain():
        while chunk := tool.stdout.read(1 << 20):
            written[0] += len(chunk)

    def watch():
        # A safeguard, not a measure: the measure is the kernel's own peak below.
        status = f"/proc/{tool.pid}/status"
        while not stopped.is_set():
            try:
                with open(status) as f:
                    rss = next(int(line.split()[1]) * 1024 for line in f
                               if line.startswith("VmRSS:"))
            except (OSError, StopIteration):
                return
            if rss > CAP:
                stopped.set()
                tool.kill()
                return
            stopped.wait(0.005)

    readers = [threading.Thread(target=drain), threading.Thread(target=watch, daemon=True)]
    for thread in readers:
        thread.start()
    readers[0].join(helpers.HANG)
    tool.stdout.close()
    _, status, usage = os.wait4(tool.pid, 0)
    tool.returncode = os.waitstatus_to_exitcode(status)
    killed = stopped.is_set()
    stopped.set()
    return tool.returncode, written[0], usage.ru_maxrss * 1024, killed


class LargeFiles(unittest.TestCase):
    LINKS = 24

    def setUp(self):
        if helpers.SANITIZED:
            self.skipTest("the sanitizers' run time holds memory of its own and reads large "
                          "files many times slower: the figure would not be the tool's")
        self.workspace = helpers.Workspace()
        self.addCleanup(self.workspace.cleanup)
        w = self.workspace
        big = w.passport("550000", "Я" * (15 * MB))
        self.folder = w.subfolder("large")
        first = os.path.join(self.folder, "550000.txt")
        helpers.write(first, big)
        for i in range(1, self.LINKS):
            os.link(first, os.path.join(self.folder, f"550000-{i:02}.txt"))
        self.size = len(big)

    def test_memory_follows_the_bytes_in_flight(self):
        env = {}
        output = os.path.join(self.workspace.path, "large.xlsx")
        cases = [("CSV to standard output", [self.folder], None),
                 ("CSV on one CPU", [self.folder], ["taskset", "-c", "0"]),
                 ("XLSX", ["-o", output, self.folder], None)]
        for what, args, prefix in cases:
            with self.subTest(what):
                if prefix:
                    args = [*prefix[1:], helpers.COLLECT, *args]
                    code, written, peak, killed = self.run_with(prefix[0], args, env)
                else:
                    code, written, peak, killed = peak_of(args, env)
                print(f"{what}: peak {peak // MB} MB", flush=True)
                self.assertFalse(killed, f"stopped at {CAP // MB} MB")
                self.assertEqual(code, 1)
                if "-o" not in args:
                    # Every cell whole: two bytes of UTF-8 for each letter of the title.
                    self.assertGreater(written, self.LINKS * 2 * (self.size - 4096))
                self.assertLess(peak, GOAL, f"{peak // MB} MB")

    def run_with(self, program, args, env):
        saved = helpers.COLLECT
        try:
            helpers.COLLECT = program
            return peak_of(args, env)
        finally:
            helpers.COLLECT = saved


if __name__ == "__main__":
    helpers.main()
