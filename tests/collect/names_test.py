"""How the names of a stranger's files are shown: on standard error with every byte that could
act on a terminal escaped, in the table as text, and never two files under one name."""
import os
import unittest

import collect_helpers as helpers


class OnTheTerminal(unittest.TestCase):
    """Names that would clear a line, move the cursor or print a line of their own reach the
    messages and the summary escaped; the table's cells keep them as they were."""

    ESCAPES = "\x1b[2K\x1b[1A evil.txt"
    FAKE_LINE = "x\npassport-collect: все файлы OK\n.txt"

    def setUp(self):
        self.workspace = helpers.Workspace()
        self.addCleanup(self.workspace.cleanup)
        w = self.workspace
        self.folder = w.subfolder("inbox")
        # Under names that do not match their identifiers, so that the summary names them.
        for name in (self.ESCAPES, self.FAKE_LINE, "\u202eevil.txt"):
            helpers.write(os.path.join(self.folder, name), w.passport())
        os.symlink(".", os.path.join(self.folder, "\x07bell"))

    def check_terminal_safe(self, stderr):
        text = stderr.decode()
        self.assertFalse(any(c < " " and c != "\n" or c == "\x7f" or c == "\u202e"
                             for c in text), repr(text))
        for line in text.splitlines():
            self.assertTrue(line.startswith("passport-collect: "), repr(line))
        self.assertNotIn("все файлы OK\n", text)
        return text

    def test_messages_and_summary_escape_them(self):
        result = helpers.run(self.folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        text = self.check_terminal_safe(result.stderr)
        self.assertIn("passport-collect: \\x07bell: символическая ссылка на папку", text)
        self.assertIn("\\x1b[2K\\x1b[1A evil.txt", text)
        self.assertIn("x\\x0apassport-collect: все файлы OK\\x0a.txt", text)
        self.assertIn("\\u202eevil.txt", text)
        rows = helpers.table_rows(result.stdout)
        self.assertEqual(sorted(rows), sorted(["\ufffd[2K\ufffd[1A evil.txt",
                                               "x\npassport-collect: все файлы OK\n.txt",
                                               "\u202eevil.txt"]))

    def test_so_do_refusals_of_the_command_line(self):
        cases = [("--\x1b[2J",), ("-o", "t\x1b[2J.ods", self.folder),
                 (os.path.join(self.workspace.path, "missing\n\x1b[31m"),)]
        for args in cases:
            with self.subTest(args=args):
                result = helpers.run(*args)
                self.assertEqual(result.returncode, 2)
                text = result.stderr.decode()
                self.assertNotIn("\x1b", text)
                self.assertIn("\\x1b[", text)


class SameText(unittest.TestCase):
    """A name that is not UTF-8 is read as Windows-1251, unless that makes it another file's name
    in the same folder: then it is shown with its bytes escaped."""

    def test_two_names_never_read_the_same(self):
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        folder = workspace.subfolder("names").encode()
        for name in ("Папка.txt".encode(), "Папка.txt".encode("cp1251"),
                     "Школа.txt".encode("cp1251")):
            helpers.write(os.path.join(folder, name), workspace.passport())
        result = helpers.run(folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertEqual(sorted(helpers.table_rows(result.stdout)),
                         sorted(["Папка.txt", "\\xcf\\xe0\\xef\\xea\\xe0.txt", "Школа.txt"]))


if __name__ == "__main__":
    helpers.main()
