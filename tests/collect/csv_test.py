"""Reads the CSV table of passport-collect back with Python's csv module, and checks the
command line: exit codes, messages, where the table goes."""
import csv
import io
import os
import stat
import subprocess
import unittest

import collect_helpers as helpers


class CsvTable(helpers.CollectedTable):
    OUTPUT = "table.csv"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(cls.output, "rb") as f:
            cls.raw = f.read()
        cls.records = list(csv.reader(io.StringIO(cls.raw.decode("utf-8-sig"), newline="")))
        cls.header = cls.records[0]

    def test_utf8_with_byte_order_mark_and_crlf_rows(self):
        self.assertEqual(self.result.returncode, 1, self.result.stderr.decode())
        self.assertTrue(self.raw.startswith(b"\xef\xbb\xbf\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb,"))
        self.assertTrue(self.raw.endswith(b"\r\n"))
        # Outside quotes every line break ends a row with CR LF; inside a memo it is LF.
        self.assertEqual(self.raw.count(b"\r\n"), len(self.records))

    def test_one_row_per_txt_file_with_status_and_cells(self):
        self.assertEqual(len(self.header), 57)
        self.assertEqual(self.header[1], "Состояние")
        expected = helpers.expected_rows(self.workspace.folder)
        rows = self.records[1:]
        self.assertEqual([row[0] for row in rows], [name for name, _, _ in expected])
        for row, (name, status, cells) in zip(rows, expected):
            with self.subTest(file=name):
                self.assertEqual(len(row), 57)
                self.assertEqual(row[1], status)
                for title, value in cells.items():
                    self.assertEqual(row[self.header.index(title)], value, title)

    def test_without_output_the_table_goes_to_standard_output(self):
        result = helpers.run(self.workspace.folder)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, self.raw)
        self.assertEqual(result.stderr, b"", "no progress without a terminal")

    def test_all_good_files_give_exit_code_zero(self):
        good = [os.path.join(self.workspace.folder, name) for name in ("550000.txt", "550001.txt")]
        result = helpers.run(*good, good[0])
        self.assertEqual(result.returncode, 0, result.stdout.decode())
        rows = list(csv.reader(io.StringIO(result.stdout.decode("utf-8-sig"), newline="")))
        self.assertEqual([row[1] for row in rows[1:]], ["OK", "OK"], "a file named twice is one row")


class CommandLine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workspace = helpers.Workspace()

    @classmethod
    def tearDownClass(cls):
        cls.workspace.cleanup()

    def test_bad_usage_gives_exit_code_two_and_a_russian_message(self):
        cases = [
            ([], "не указано ни одного файла или папки с паспортами"),
            (["-o", "t.ods", self.workspace.folder], "должен кончаться на .xlsx или .csv"),
            (["--bogus", self.workspace.folder], "неизвестный ключ --bogus"),
            ([os.path.join(self.workspace.path, "missing")], "нет такого файла или папки"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = helpers.run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertIn(message, result.stderr.decode())

    def test_help(self):
        result = helpers.run("--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn("Использование: passport-collect", result.stdout.decode())

    def test_unwritable_output_gives_exit_code_two_and_keeps_the_old_table(self):
        folder = os.path.join(self.workspace.path, "locked")
        os.mkdir(folder)
        old = os.path.join(folder, "table.csv")
        with open(old, "wb") as f:
            f.write(b"old")
        os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR)
        try:
            if os.access(folder, os.W_OK):
                self.skipTest("running as a user whom permissions do not stop")
            for name in ("table.csv", "table.xlsx"):
                with self.subTest(output=name):
                    result = helpers.run("-o", os.path.join(folder, name), self.workspace.folder)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn("таблицу не удалось записать", result.stderr.decode())
                    self.assertIn("нет доступа", result.stderr.decode())
        finally:
            os.chmod(folder, stat.S_IRWXU)
        with open(old, "rb") as f:
            self.assertEqual(f.read(), b"old")
        self.assertEqual(os.listdir(folder), ["table.csv"])

    def test_output_into_a_missing_folder_gives_exit_code_two(self):
        for name in ("table.csv", "table.xlsx"):
            with self.subTest(output=name):
                output = os.path.join(self.workspace.path, "no", "such", name)
                result = helpers.run("-o", output, self.workspace.folder)
                self.assertEqual(result.returncode, 2)
                self.assertIn("нет такого файла или папки", result.stderr.decode())

    def test_output_that_is_a_folder_gives_exit_code_two(self):
        output = os.path.join(self.workspace.path, "dir.csv")
        os.mkdir(output)
        result = helpers.run("-o", output, self.workspace.folder)
        self.assertEqual(result.returncode, 2)
        self.assertIn("это папка", result.stderr.decode())

    def test_full_standard_output_gives_exit_code_two(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            result = subprocess.run([helpers.COLLECT, self.workspace.folder], stdout=full,
                                    stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 2)
        self.assertIn("на диске нет места", result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
