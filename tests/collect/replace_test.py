"""How passport-collect puts its table in place, in a folder that other users share: never
through a name that someone planted, never leaving half a table, and saying why in Russian."""
import os
import pty
import stat
import subprocess
import unittest
import zipfile

import collect_helpers as helpers

OUTPUTS = ("table.csv", "table.xlsx")


class SharedFolder(unittest.TestCase):
    """The tool runs as nobody in a sticky folder that everyone may write, like /tmp."""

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
        cls.many = cls.workspace.subfolder("many")
        for i in range(300):
            helpers.write(os.path.join(cls.many, f"{550100 + i}.txt"),
                          cls.workspace.passport(str(550100 + i)))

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
