#!/usr/bin/python3
"""passport-collect.exe under wine, held against the Linux build's passport-collect: the same
tables of the same folders byte for byte (CSV) and cell for cell (XLSX), the separators that the
user typed, links to folders not followed, Russian messages as UTF-8 with CR LF when redirected,
Ctrl+C while the table is written, and a reader of the output that goes early.

    collect_test.py WINE_SH PREFIX_DIR COLLECT_EXE LINUX_COLLECT PASSPORT

PASSPORT is a good passport file, of which the others are made. Exits 77 (skipped) when the Linux
build's program is missing.
"""
import csv
import io
import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import openpyxl

WINE_SH, PREFIX, COLLECT_EXE, LINUX_COLLECT, PASSPORT = sys.argv[1:6]
del sys.argv[1:6]

# A run that takes longer than this hangs; none is slow by design.
HANG = 120


def windows_path(path):
    """The path as a Windows program under wine names it: the Unix root is drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def passport(ident):
    """The bytes of a good passport with another identifier."""
    with open(PASSPORT, "rb") as f:
        lines = f.read().split(b"\r\n")
    lines[1] = lines[1][:-len(b"550000")] + ident.encode()
    return b"\r\n".join(lines)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def windows(*args, cwd=None, **kwargs):
    return subprocess.run([WINE_SH, PREFIX, COLLECT_EXE, *args], capture_output=True,
                          timeout=HANG, cwd=cwd, **kwargs)


def linux(*args, cwd=None):
    return subprocess.run([LINUX_COLLECT, *args], capture_output=True, timeout=HANG, cwd=cwd)


def said(result):
    """What a Windows run said on standard error: UTF-8 whose lines end in CR LF."""
    text = result.stderr.decode()
    lines = text.split("\r\n")
    if lines[-1] != "" or any("\n" in line for line in lines):
        raise AssertionError(f"lines not ended in CR LF: {result.stderr!r}")
    return lines[:-1]


class Workspace(unittest.TestCase):
    """A scratch folder FOLDER with COUNT passports from FIRST on and, when BROKEN, one broken
    file, for all tests of a class."""
    FOLDER, COUNT, FIRST, BROKEN = "in", 20, 550000, True

    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory(prefix="collect-windows-")
        cls.path = cls._dir.name
        cls.folder = os.path.join(cls.path, cls.FOLDER)
        for i in range(cls.COUNT):
            ident = str(cls.FIRST + i)
            write(os.path.join(cls.folder, ident + ".txt"), passport(ident))
        if cls.BROKEN:
            # Cut short, under a name in Cyrillic.
            write(os.path.join(cls.folder, "Испорченный.txt"), passport("550020")[:700])

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()


class SameTables(Workspace):
    def test_csv_is_the_same_bytes_as_the_linux_build_writes(self):
        for options in ([], ["--delimiter", ";"]):
            with self.subTest(options=options):
                theirs = linux(*options, self.folder)
                ours = windows(*options, windows_path(self.folder))
                self.assertEqual(theirs.returncode, 1, theirs.stderr.decode())
                self.assertEqual(ours.returncode, 1, ours.stderr.decode())
                self.assertTrue(ours.stdout.startswith(b"\xef\xbb\xbf"))
                self.assertEqual(ours.stdout, theirs.stdout)
                self.assertEqual(said(ours), theirs.stderr.decode().splitlines())

    def test_a_csv_file_is_the_same_bytes_and_replaces_the_old_one(self):
        theirs = os.path.join(self.path, "linux.csv")
        ours = os.path.join(self.path, "Таблица.csv")
        write(ours, b"old")
        self.assertEqual(linux("-o", theirs, self.folder).returncode, 1)
        result = windows("-o", windows_path(ours), windows_path(self.folder))
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertEqual(said(result)[0],
                         f"passport-collect: таблица записана в {windows_path(ours)}")
        self.assertEqual(read(ours), read(theirs))
        self.assertEqual(sorted(os.listdir(self.path)), ["in", "linux.csv", "Таблица.csv"])
        os.remove(ours)
        os.remove(theirs)

    def test_a_table_that_another_program_holds_stays_and_the_cause_is_said(self):
        # cmd.exe holds the file that it hands to the program as its input, as an editor or a
        # spreadsheet holds one that it has open, and does not let it be replaced meanwhile.
        ours = os.path.join(self.path, "Таблица.csv")
        write(ours, b"old")
        line = " ".join([windows_path(COLLECT_EXE), "-o", windows_path(ours),
                         windows_path(self.folder), "<", windows_path(ours)])
        result = subprocess.run([WINE_SH, PREFIX, "cmd.exe", "/c", line], capture_output=True,
                                timeout=HANG)
        self.assertEqual(result.returncode, 2, result.stderr.decode())
        self.assertEqual(said(result), [f"passport-collect: таблицу не удалось записать в "
                                        f"{windows_path(ours)}: файл занят другой программой"])
        self.assertEqual(read(ours), b"old")
        self.assertEqual(sorted(os.listdir(self.path)), ["in", "Таблица.csv"])
        os.remove(ours)

    def test_the_workbook_has_the_same_cells_and_parts(self):
        theirs = os.path.join(self.path, "linux.xlsx")
        ours = os.path.join(self.path, "windows.xlsx")
        self.assertEqual(linux("-o", theirs, self.folder).returncode, 1)
        result = windows("-o", windows_path(ours), windows_path(self.folder))
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        sheets = [openpyxl.load_workbook(path).worksheets[0] for path in (theirs, ours)]
        rows = [list(sheet.iter_rows(values_only=True)) for sheet in sheets]
        self.assertEqual(len(rows[1]), 22)
        self.assertEqual(rows[1], rows[0])
        self.assertEqual(sheets[1].freeze_panes, "A2")
        self.assertEqual(sheets[1].auto_filter.ref, sheets[0].auto_filter.ref)
        # Every part but the one that dates the book, byte for byte.
        with zipfile.ZipFile(theirs) as a, zipfile.ZipFile(ours) as b:
            self.assertEqual(a.namelist(), b.namelist())
            for name in a.namelist():
                if name != "docProps/core.xml":
                    self.assertEqual(a.read(name), b.read(name), name)
        os.remove(ours)
        os.remove(theirs)


class Paths(Workspace):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        write(os.path.join(cls.path, "Школа 5", "класс 7", "550100.txt"), passport("550100"))
        # wine shows a link to a folder as a reparse point, which is never followed. A link to a
        # file it shows as the file itself, so that only Windows can show that one as a link.
        os.symlink(cls.folder, os.path.join(cls.path, "Школа 5", "ссылка"))

    def test_names_keep_the_separators_typed(self):
        result = windows("in\\", windows_path(self.path).replace("\\", "/") + "/Школа 5",
                         cwd=self.path)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        names = [row[0] for row in csv.reader(io.StringIO(result.stdout.decode("utf-8-sig"),
                                                          newline=""))][1:]
        school = windows_path(self.path).replace("\\", "/") + "/Школа 5/"
        self.assertIn("in\\550000.txt", names)
        self.assertIn("in\\Испорченный.txt", names)
        self.assertIn(school + "класс 7/550100.txt", names)
        self.assertNotIn(school + "ссылка/550000.txt", names)
        self.assertIn(f"passport-collect: {school}ссылка: символическая ссылка на папку, по "
                      "ссылкам программа не ходит", said(result))

    def test_a_single_folder_names_what_is_inside_with_the_backslash(self):
        result = windows(windows_path(os.path.join(self.path, "Школа 5")))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn(b"\r\n\xd0\xba\xd0\xbb\xd0\xb0\xd1\x81\xd1\x81 7\\550100.txt,OK,",
                      result.stdout)

    def test_what_cannot_be_read_is_said_in_the_same_words_as_on_linux(self):
        missing = os.path.join(self.path, "нет", "такой", "папки")
        for argument, words in [(os.path.join(self.path, "нет"), "нет такого файла или папки"),
                                (missing, "нет такого пути: одной из папок на нём нет")]:
            with self.subTest(argument=argument):
                result = windows(windows_path(argument))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(said(result),
                                 [f"passport-collect: {windows_path(argument)}: {words}"])
                self.assertEqual(result.stdout, b"")
        theirs = linux(os.path.join(self.path, "нет"))
        self.assertEqual(theirs.stderr.decode().split(": ")[-1], "нет такого файла или папки\n")


def on_console(code_page, *args):
    """Runs the program in a console whose code page is `code_page`, as cmd.exe after `chcp`
    leaves it, with standard output redirected to a pipe. Returns the exit code, the bytes of
    standard output, and the text that the console showed, as wine's console gives it to the
    terminal (UTF-8) with its own escape sequences and line ends taken away."""
    line = " ".join([f"chcp {code_page} >nul &", windows_path(COLLECT_EXE), *args])
    terminal, console = pty.openpty()
    # The terminal's text is UTF-8, whatever locale the tests run in.
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    tool = subprocess.Popen([WINE_SH, PREFIX, "cmd.exe", "/c", line], stdin=console,
                            stdout=subprocess.PIPE, stderr=console, env=env)
    os.close(console)
    shown = b""
    try:
        # To the end of the console's text: the terminal fails once nobody holds it any more.
        while select.select([terminal], [], [], HANG)[0]:
            try:
                part = os.read(terminal, 4096)
            except OSError:
                break
            if not part:
                break
            shown += part
        table = tool.stdout.read()
        tool.wait(timeout=HANG)
    finally:
        os.close(terminal)
        if tool.poll() is None:
            tool.kill()
            tool.wait()
        tool.stdout.close()
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", shown.decode())
    return tool.returncode, table, [l for l in re.split(r"\r+\n", text) if l]


class Console(Workspace):
    def test_messages_reach_a_console_as_characters_whatever_its_code_page(self):
        # 866 is what a Russian Windows' console starts with, in which the UTF-8 bytes of the
        # messages would show as other letters; the table, redirected, stays UTF-8.
        theirs = linux(self.folder)
        code, table, shown = on_console(866, windows_path(self.folder))
        self.assertEqual(code, 1, shown)
        self.assertEqual(table, theirs.stdout)
        self.assertEqual(shown, theirs.stderr.decode().splitlines())


class Stopped(Workspace):
    """Runs long enough under wine to be interrupted while the table is written."""
    FOLDER, COUNT, FIRST, BROKEN = "many", 3000, 551000, False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.out = os.path.join(cls.path, "out")
        os.mkdir(cls.out)

    def interrupt_while_written(self, output):
        """Starts a run into `output`, sends SIGINT, which wine hands to the program as Ctrl+C,
        once its temporary file is there, and returns the run's exit code and messages."""
        tool = subprocess.Popen([WINE_SH, PREFIX, COLLECT_EXE, "-o", windows_path(output),
                                 windows_path(self.folder)], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            while not any(n.startswith(".passport-") for n in os.listdir(self.out)):
                if tool.poll() is not None:
                    break
                time.sleep(0.002)
            tool.send_signal(signal.SIGINT)
            _, err = tool.communicate(timeout=HANG)
        finally:
            if tool.poll() is None:
                tool.kill()
                tool.wait()
        return tool.returncode, err

    def test_ctrl_c_while_the_table_is_written_keeps_the_old_one(self):
        output = os.path.join(self.out, "table.xlsx")
        # The signal may come once the table took the old one's place: a run that ends so says
        # it, and is made again.
        for _ in range(5):
            write(output, b"old")
            code, err = self.interrupt_while_written(output)
            self.assertEqual(code, 130, err.decode())
            lines = said(subprocess.CompletedProcess([], code, b"", err))
            self.assertEqual(sorted(os.listdir(self.out)), ["table.xlsx"], "the temporary is gone")
            if lines == [f"passport-collect: прервано нажатием Ctrl+C, когда таблица уже была "
                         f"записана в {windows_path(output)}"]:
                continue
            self.assertEqual(lines, [f"passport-collect: прервано нажатием Ctrl+C: таблица не "
                                     f"записана в {windows_path(output)}"])
            self.assertEqual(read(output), b"old")
            return
        self.fail("every run wrote its table before the signal came")

    def test_a_reader_that_goes_early_ends_the_run_quietly(self):
        # As `passport-collect.exe many | more` does once the user quits it.
        tool = subprocess.Popen([WINE_SH, PREFIX, COLLECT_EXE, windows_path(self.folder)],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        head = tool.stdout.read(4096)
        tool.stdout.close()
        err = tool.stderr.read()
        tool.stderr.close()
        tool.wait(timeout=HANG)
        self.assertTrue(head.startswith(b"\xef\xbb\xbf"))
        self.assertEqual((tool.returncode, err), (141, b""))


def main():
    if not os.access(LINUX_COLLECT, os.X_OK):
        print(f"skipped: no Linux build of passport-collect at {LINUX_COLLECT}")
        sys.exit(77)
    program = unittest.main(exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
