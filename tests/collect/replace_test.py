"""How passport-collect puts its table in place, in a folder that other users share: never
through a name that someone planted, never leaving half a table, and saying why in Russian."""
import os
import pty
import signal
import stat
import subprocess
import unittest
import zipfile

import collect_helpers as helpers

OUTPUTS = ("table.csv", "table.xlsx")


class SharedFolder(unittest.TestCase):
    """The tool runs as nobody in a sticky folder that everyone may write, like /tmp, or nobody
    plants things there for the organiser's run."""

    def setUp(self):
        self.other = helpers.OtherUser()
        if self.other.reason:
            self.skipTest(self.other.reason)
        self.workspace = helpers.Workspace()
        self.addCleanup(self.workspace.cleanup)
        os.chmod(self.workspace.path, 0o755)
        self.shared = self.workspace.subfolder("shared")
        os.chmod(self.shared, 0o1777)
        self.tmp = self.workspace.subfolder("tmp")
        os.chmod(self.tmp, 0o1777)
        self.env = {"TMPDIR": self.tmp}

    def test_a_planted_link_redirects_nothing(self):
        # A file of nobody's own, which the link planted in the shared folder points at.
        home = self.workspace.subfolder("home")
        self.other.own(home)
        victim = os.path.join(home, "victim")
        helpers.write(victim, b"precious")
        self.other.own(victim)
        for name in OUTPUTS:
            with self.subTest(output=name):
                planted = []

                def plant():
                    # Where an earlier version put its temporary file: a name made of the
                    # table's and the process's, which anyone can know in advance.
                    link = os.path.join(self.shared, f".{name}.{os.getpid()}.part")
                    os.symlink(victim, link)
                    planted.append(link)

                output = os.path.join(self.shared, name)
                result = self.other.run("-o", output, self.workspace.folder, env=self.env,
                                        preexec_fn=plant)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                self.assertEqual(helpers.read(victim), b"precious")
                info = os.lstat(output)
                self.assertTrue(stat.S_ISREG(info.st_mode))
                self.assertEqual(info.st_uid, self.other.uid)
                self.assertEqual(len(os.listdir(self.tmp)), 0, "the private folder is gone")
        leftovers = sorted(n for n in os.listdir(self.shared) if n not in OUTPUTS)
        self.assertEqual(len(leftovers), len(OUTPUTS), leftovers)
        self.assertTrue(all(os.path.islink(os.path.join(self.shared, n)) for n in leftovers),
                        "only the planted links are left, untouched")

    def test_a_planted_table_hands_its_planter_no_rights(self):
        # nobody leaves a table that everyone may write where the organiser's run puts its
        # own; the new table is the organiser's, with the permissions that the umask gives.
        for name in OUTPUTS:
            with self.subTest(output=name):
                output = os.path.join(self.shared, name)
                helpers.write(output, b"planted")
                self.other.own(output)
                os.chmod(output, 0o666)
                result = helpers.run("-o", output, self.workspace.folder,
                                     preexec_fn=lambda: os.umask(0o022))
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                info = os.lstat(output)
                self.assertEqual((info.st_uid, stat.S_IMODE(info.st_mode)), (0, 0o644))
                edit = subprocess.run(self.other.command()[:-1] + ["sh", "-c",
                                                                   'printf x >> "$0"', output],
                                      capture_output=True, timeout=helpers.HANG)
                self.assertNotEqual(edit.returncode, 0, "nobody may change the new table")
                self.assertNotEqual(helpers.read(output)[-1:], b"x")

    def test_a_folder_that_may_be_written_but_not_listed_takes_the_table(self):
        drop = self.workspace.subfolder("drop")
        os.chmod(drop, 0o733)
        for name in OUTPUTS:
            with self.subTest(output=name):
                output = os.path.join(drop, name)
                result = self.other.run("-o", output, self.workspace.folder, env=self.env)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                self.assertEqual(os.lstat(output).st_uid, self.other.uid)

    def test_a_folder_that_may_not_be_written_keeps_the_old_table(self):
        locked = self.workspace.subfolder("locked")
        for name in OUTPUTS:
            helpers.write(os.path.join(locked, name), b"old")
        for name in OUTPUTS:
            with self.subTest(output=name):
                output = os.path.join(locked, name)
                result = self.other.run("-o", output, self.workspace.folder, env=self.env)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode().splitlines()[0],
                                 f"passport-collect: таблицу не удалось записать в {output}: "
                                 "нет доступа")
                self.assertEqual(helpers.read(output), b"old")
        self.assertEqual(sorted(os.listdir(locked)), sorted(OUTPUTS))


class Failures(helpers.WithWorkspace):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Enough passports for a table that a 16 KiB disk cannot hold in either format.
        cls.many = cls.workspace.passports("many", 300)

    def test_full_disk_keeps_the_old_table_and_says_so(self):
        folder = self.many
        disk = self.workspace.subfolder("disk")
        script = ('mount -t tmpfs -o size=16k tmpfs "$1" || exit 77; cd "$1"; '
                  'printf old > "$3"; "$2" -o "$1/$3" "$4"; echo "exit $?"; cat "$3"; echo; '
                  'ls -A')
        for name in OUTPUTS:
            with self.subTest(output=name):
                result = subprocess.run(
                    ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                     disk, helpers.COLLECT, name, folder],
                    capture_output=True, timeout=helpers.HANG)
                if result.returncode != 0:
                    self.skipTest("no private mount of a small disk here: " +
                                  result.stderr.decode().strip())
                self.assertEqual(result.stdout.decode().splitlines(), ["exit 2", "old", name])
                self.assertEqual(result.stderr.decode().splitlines()[0],
                                 f"passport-collect: таблицу не удалось записать в {disk}/{name}: "
                                 "на диске нет места")

    def test_a_failed_table_counts_the_files_read_not_in_the_table(self):
        disk = self.workspace.subfolder("disk")
        script = ('mount -t tmpfs -o size=16k tmpfs "$1" || exit 77; '
                  '"$2" -o "$1/table.csv" "$3"; echo "exit $?"')
        result = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh", disk,
             helpers.COLLECT, self.many], capture_output=True, timeout=helpers.HANG)
        if result.returncode != 0:
            self.skipTest("no private mount of a small disk here: " + result.stderr.decode())
        self.assertEqual(result.stdout.decode(), "exit 2\n")
        self.assertEqual(result.stderr.decode().splitlines()[1:],
                         ["passport-collect: файлов прочитано: 300, в порядке: 300, с ошибками: 0"])

    def test_the_workbook_needs_no_temporary_folder(self):
        # The workbook goes straight into the file beside the table, so a temporary folder
        # that is missing or full changes nothing, and nothing is left in it.
        disk = self.workspace.subfolder("disk")
        missing = os.path.join(self.workspace.path, "missing")
        output = os.path.join(self.workspace.path, "new.xlsx")
        script = ('mount -t tmpfs -o size=16k tmpfs "$1" || exit 77; '
                  'TMPDIR="$1" "$2" -o "$3" "$4"; echo "exit $?"; ls -A "$1"')
        cases = [
            ("missing", ["env", f"TMPDIR={missing}", helpers.COLLECT, "-o", output, self.many]),
            ("full", ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                      disk, helpers.COLLECT, output, self.many]),
        ]
        for what, command in cases:
            with self.subTest(what):
                helpers.write(output, b"old")
                result = subprocess.run(command, capture_output=True, timeout=helpers.HANG)
                if what == "full" and result.returncode != 0:
                    self.skipTest("no private mount of a small disk here: " +
                                  result.stderr.decode())
                self.assertEqual(result.stderr.decode().splitlines()[0],
                                 f"passport-collect: таблица записана в {output}")
                if what == "full":
                    self.assertEqual(result.stdout.decode(), "exit 0\n", "nothing left behind")
                else:
                    self.assertEqual(result.returncode, 0)
                with zipfile.ZipFile(output) as book:
                    self.assertIsNone(book.testzip())
                self.assertFalse(os.path.exists(missing))

    def test_a_link_in_the_table_place_is_left_alone(self):
        target = os.path.join(self.workspace.path, "elsewhere.csv")
        helpers.write(target, b"old")
        link = os.path.join(self.workspace.path, "link.csv")
        os.symlink(target, link)
        result = helpers.run("-o", link, self.workspace.folder)
        self.assertEqual(result.returncode, 2)
        self.assertIn("это символическая ссылка", result.stderr.decode())
        self.assertTrue(os.path.islink(link))
        self.assertEqual(helpers.read(target), b"old")

    def test_a_replaced_table_keeps_its_permissions(self):
        output = os.path.join(self.workspace.path, "kept.csv")
        helpers.write(output, b"old")
        os.chmod(output, 0o640)
        result = helpers.run("-o", output, self.workspace.folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertEqual(stat.S_IMODE(os.stat(output).st_mode), 0o640)
        self.assertTrue(helpers.read(output).startswith(b"\xef\xbb\xbf"))


class BeforeReading(helpers.WithWorkspace):
    """What keeps a table from being written is said before any file is read, and what found
    no file writes none: yesterday's table stays."""

    def test_the_table_place_is_tried_first(self):
        fifo = os.path.join(self.workspace.path, "fifo.csv")
        os.mkfifo(fifo)
        mark = os.path.join(self.workspace.path, "read")
        run = helpers.with_fault({"PASSPORT_SHIM_AT": "550000.txt", "PASSPORT_SHIM_MARK": mark})
        cases = [(os.path.join(self.workspace.path, "no", "table.xlsx"),
                  "нет такого файла или папки"),
                 (fifo, "это именованный канал (FIFO), а не файл")]
        for output, why in cases:
            with self.subTest(output=output):
                result = run("-o", output, self.workspace.folder)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(),
                                 f"passport-collect: таблицу не удалось записать в {output}: "
                                 f"{why}\n")
                self.assertFalse(os.path.exists(mark), "a passport was read before")
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))

    def test_an_empty_run_keeps_the_old_table(self):
        empty = self.workspace.subfolder("empty")
        helpers.write(os.path.join(self.workspace.subfolder("empty", "sub"), "notes.md"), b"x")
        for name in OUTPUTS:
            with self.subTest(output=name):
                output = os.path.join(self.workspace.path, name)
                helpers.write(output, b"yesterday")
                result = helpers.run("-o", output, empty)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(),
                                 f"passport-collect: в папке {empty} нет файлов *.txt\n"
                                 "passport-collect: не найдено ни одного файла *.txt: таблица "
                                 f"{output} не записана, прежняя осталась как была\n")
                self.assertEqual(helpers.read(output), b"yesterday")
        result = helpers.run(empty)
        self.assertEqual((result.returncode, result.stdout), (2, b""))


class Interrupted(helpers.WithWorkspace):
    """SIGINT (Ctrl+C), SIGTERM or SIGHUP while the table is made: its temporary file goes, the
    old table stays, one line says so, and the exit code is 128 and the signal's number."""

    SIGNALS = [(signal.SIGINT, "SIGINT"), (signal.SIGTERM, "SIGTERM"), (signal.SIGHUP, "SIGHUP")]

    def interrupt(self, number, stall, *args, env=None):
        """Runs the tool until the shim says that it waits where `stall` puts it, then sends
        the signal; the result, and what stood in the table's folder at the signal."""
        ready, told = os.pipe()
        env = dict(os.environ, **(env or {}), **{stall: str(told)})
        tool = subprocess.Popen([helpers.COLLECT, *args], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, pass_fds=(told,),
                                env=helpers.fault_env(env))
        os.close(told)
        with os.fdopen(ready, "rb") as waiting:
            self.assertEqual(waiting.read(1), b"\x01", "the tool ended before it was there")
            present = sorted(os.listdir(self.workspace.path))
            tool.send_signal(number)
            out, err = tool.communicate(timeout=helpers.HANG)
        return tool.returncode, out, err.decode(), present

    def test_while_the_table_is_written(self):
        for number, name in self.SIGNALS:
            for table in OUTPUTS:
                with self.subTest(signal=name, output=table):
                    output = os.path.join(self.workspace.path, table)
                    helpers.write(output, b"old")
                    code, _, err, present = self.interrupt(
                        number, "PASSPORT_SHIM_STALL_TEMPORARY", "-o", output,
                        self.workspace.folder, env=helpers.READ_TWICE)
                    self.assertEqual(len([n for n in present if n.startswith(".passport-")]), 1,
                                     present)
                    self.assertEqual(code, 128 + number, err)
                    self.assertEqual(err, f"passport-collect: прервано сигналом {name}: таблица "
                                          f"не записана в {output}\n")
                    self.assertEqual(sorted(os.listdir(self.workspace.path)), ["in", table])
                    self.assertEqual(helpers.read(output), b"old")
                    os.remove(output)

    def test_while_the_files_are_read(self):
        code, out, err, _ = self.interrupt(signal.SIGTERM, "PASSPORT_SHIM_STALL",
                                           self.workspace.folder,
                                           env={"PASSPORT_SHIM_AT": "550001.txt"})
        self.assertEqual(code, 143, err)
        self.assertEqual(err, "passport-collect: прервано сигналом SIGTERM: таблица выведена в "
                              "стандартный вывод не вся\n")
        self.assertEqual(out, b"")


class Summary(helpers.WithWorkspace):
    def test_a_terminal_gets_the_same_summary(self):
        controller, terminal = pty.openpty()
        try:
            output = os.path.join(self.workspace.path, "t.csv")
            result = subprocess.run([helpers.COLLECT, "-o", output, self.workspace.folder],
                                    stderr=terminal, timeout=helpers.HANG)
            os.close(terminal)
            terminal = None
            said = b""
            while True:
                try:
                    chunk = os.read(controller, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                said += chunk
        finally:
            if terminal is not None:
                os.close(terminal)
            os.close(controller)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(said.decode().replace("\r\n", "\n"),
                         f"passport-collect: таблица записана в {output}\n"
                         "passport-collect: файлов в таблице: 9, в порядке: 3, с ошибками: 6\n"
                         "passport-collect: с ошибками: $86473.txt, +550003.txt, 550003.txt, "
                         "550005.txt, 550006.TXT и ещё 1\n")


if __name__ == "__main__":
    helpers.main()
