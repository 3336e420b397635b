"""Reads the CSV table of passport-collect back with Python's csv module, and checks the
command line: exit codes, messages, where the table goes."""
import os
import subprocess

import collect_helpers as helpers

FORMULA_STARTS = "=+-@\t\r"


def neutral(value):
    """A cell as the CSV holds it: text that a spreadsheet would run, after the blanks that it
    may trim, gets an apostrophe."""
    trimmed = value.lstrip(" \u00a0\t\r\n")
    if value[:1] in FORMULA_STARTS or trimmed[:1] in FORMULA_STARTS:
        return "'" + value if value else value
    return value


class CsvTable(helpers.CollectedTable):
    OUTPUT = "table.csv"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.raw = helpers.read(cls.output)
        cls.records = helpers.read_csv(cls.raw)
        cls.header = cls.records[0]

    def test_utf8_with_byte_order_mark_and_crlf_rows(self):
        self.assertEqual(self.result.returncode, 1, self.result.stderr.decode())
        self.assertTrue(self.raw.startswith(b"\xef\xbb\xbf\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb,"))
        self.assertTrue(self.raw.endswith(b"\r\n"))
        # Outside quotes every line break ends a row with CR LF; inside a memo it is LF.
        self.assertEqual(self.raw.count(b"\r\n"), len(self.records))

    def test_one_row_per_txt_file_in_every_subfolder_with_status_and_cells(self):
        self.assertEqual(len(self.header), 57)
        self.assertEqual(self.header[1], "Состояние")
        expected = helpers.expected_rows()
        rows = self.records[1:]
        self.assertEqual([row[0] for row in rows], [neutral(name) for name, _, _ in expected])
        for row, (name, status, cells) in zip(rows, expected):
            with self.subTest(file=name):
                self.assertEqual(len(row), 57)
                self.assertEqual(row[1], status)
                for title, value in cells.items():
                    self.assertEqual(row[self.header.index(title)], neutral(value), title)

    def test_without_output_the_table_goes_to_standard_output(self):
        result = helpers.run(self.workspace.folder)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, self.raw)
        self.assertEqual(result.stderr.decode(),
                         "passport-collect: файлов в таблице: 9, в порядке: 3, с ошибками: 6\n"
                         "passport-collect: с ошибками: $86473.txt, +550003.txt, 550003.txt, "
                         "550005.txt, 550006.TXT и ещё 1\n")

    def test_all_good_files_give_exit_code_zero(self):
        good = [os.path.join(self.workspace.folder, name) for name in ("550000.txt", "550001.txt")]
        result = helpers.run(*good, good[0])
        self.assertEqual(result.returncode, 0, result.stdout.decode())
        rows = helpers.read_csv(result.stdout)
        self.assertEqual([row[1] for row in rows[1:]], ["OK", "OK"], "a file named twice is one row")
        self.assertEqual(result.stderr.decode(),
                         "passport-collect: файлов в таблице: 2, в порядке: 2, с ошибками: 0\n")

    def test_semicolons_give_the_same_table(self):
        result = helpers.run("--delimiter", ";", self.workspace.folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertIn(b"\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb;", result.stdout)
        self.assertEqual(helpers.read_csv(result.stdout, delimiter=";"), self.records)
        again = helpers.run(f"--delimiter=;", "-o", self.output, self.workspace.folder)
        self.assertEqual(again.returncode, 1, again.stderr.decode())
        self.assertEqual(helpers.read(self.output), result.stdout)


class FormulaCells(helpers.WithWorkspace):
    """Cells that a spreadsheet would run as formulas are shown as text."""
    TITLES = ["=1+1", "+SUM(A1)", "-2+3", "@SUM(A1)", '=HYPERLINK("http://example.com/","x")',
              "\tTAB", "\rCR", "1+1", "a=b", "; semicolon", " =1+1", "\u00a0=1+1", "  +1+1",
              " \t-1", "\u00a0 @A1", " 1+1"]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = cls.workspace.subfolder("formulas")
        for i, title in enumerate(cls.TITLES):
            helpers.write(os.path.join(cls.folder, f"5501{i:02}.txt"),
                          cls.workspace.passport(f"5501{i:02}", title))
        helpers.write(os.path.join(cls.folder, "=1+2.txt"), cls.workspace.sample())

    def test_every_cell_that_starts_a_formula_gets_an_apostrophe(self):
        for delimiter in (",", ";"):
            with self.subTest(delimiter=delimiter):
                result = helpers.run("--delimiter", delimiter, self.folder)
                records = helpers.read_csv(result.stdout, delimiter)
                title = records[0].index("Название работы:")
                rows = {row[0]: row for row in records[1:]}
                self.assertIn("'=1+2.txt", rows)
                for i, value in enumerate(self.TITLES):
                    self.assertEqual(rows[f"5501{i:02}.txt"][title], neutral(value), repr(value))
                self.assertEqual(rows["550110.txt"][title], "' =1+1")
                self.assertEqual(rows["550115.txt"][title], " 1+1")


class CommandLine(helpers.WithWorkspace):
    def test_bad_usage_gives_exit_code_two_and_a_russian_message(self):
        folder = self.workspace.folder
        cases = [
            ([], "не указано ни одного файла или папки с паспортами"),
            (["-o", "t.ods", folder], "должен кончаться на .xlsx или .csv"),
            (["--bogus", folder], "неизвестный ключ --bogus"),
            ([os.path.join(self.workspace.path, "missing")], "нет такого файла или папки"),
            (["--delimiter", "\t", folder], "может быть только «,» или «;»"),
            (["--delimiter", ";", "-o", "t.xlsx", folder], "только для таблицы CSV"),
            ([folder, "--delimiter"], "после --delimiter нужен разделитель"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = helpers.run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertIn(message, result.stderr.decode())

    def test_an_answer_takes_nothing_beside_it(self):
        for args, extra in [(["--help", "extra"], "--help: extra"),
                            (["-h", "-o", "t.csv"], "--help: -o"),
                            (["x", "--version"], "--version: x"),
                            (["--version", "--", "-o"], "--version: -o")]:
            with self.subTest(args=args):
                result = helpers.run(*args)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertEqual(result.stderr.decode().splitlines()[0],
                                 f"passport-collect: лишний аргумент при ключе {extra}")

    def test_help_tells_the_delimiter_and_the_apostrophe(self):
        result = helpers.run("--help")
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode()
        self.assertIn("Использование: passport-collect", text)
        self.assertIn("--delimiter ';'", text)
        self.assertIn("ставится апостроф", text)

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
        self.assertIn("таблицу не удалось записать в " + output + ": это папка",
                      result.stderr.decode())


class StandardOutput(helpers.WithWorkspace):
    """A standard output that cannot take the table is said so in words."""

    def run_to(self, stdout, preexec_fn=None):
        result = subprocess.run([helpers.COLLECT, self.workspace.folder], stdout=stdout,
                                stderr=subprocess.PIPE, preexec_fn=preexec_fn,
                                timeout=helpers.HANG)
        self.assertEqual(result.returncode, 2)
        message = result.stderr.decode().splitlines()[0]
        self.assertTrue(message.startswith(
            "passport-collect: таблицу не удалось записать в стандартный вывод: "), message)
        self.assertFalse(any(c.isdigit() for c in message), message)
        return message

    def test_full_disk(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            self.assertIn("на диске нет места", self.run_to(full))

    def test_closed_output(self):
        self.assertIn("поток закрыт", self.run_to(None, lambda: os.close(1)))


class ReaderGone(helpers.WithWorkspace):
    """A reader of the output that goes early, as `head` goes once it has its lines, stops a table
    on standard output without a word, with the exit code of a program that SIGPIPE ended; a
    table written into its file is written all the same when nobody reads the messages."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A table far larger than a pipe holds.
        cls.many = cls.workspace.passports("many", 300)

    def test_passport_collect_into_head(self):
        tool = subprocess.Popen([helpers.COLLECT, self.many], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        head = tool.stdout.read(4096)
        tool.stdout.close()
        err = tool.stderr.read()
        tool.stderr.close()
        tool.wait(timeout=helpers.HANG)
        self.assertTrue(head.startswith(b"\xef\xbb\xbf"))
        self.assertEqual((tool.returncode, err), (141, b""))

    def test_a_reader_gone_before_the_first_row(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = subprocess.run([helpers.COLLECT, self.workspace.folder], stdout=write_end,
                                    stderr=subprocess.PIPE, timeout=helpers.HANG)
        finally:
            os.close(write_end)
        self.assertEqual((result.returncode, result.stderr), (141, b""))

    def test_messages_that_nobody_reads_change_nothing_of_the_table(self):
        # `passport-collect -o table.csv in empty 2>&1 | head -0`: the notice of the empty
        # folder, said before the table, and the summary go nowhere.
        empty = self.workspace.subfolder("empty")
        output = os.path.join(self.workspace.path, "table.csv")
        helpers.write(output, b"old")
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = subprocess.run([helpers.COLLECT, "-o", output, self.workspace.folder, empty],
                                    stdout=write_end, stderr=write_end, timeout=helpers.HANG)
        finally:
            os.close(write_end)
        self.assertEqual(result.returncode, 1)
        expected = helpers.run(self.workspace.folder, empty).stdout
        self.assertEqual(helpers.read(output), expected)


if __name__ == "__main__":
    helpers.main()
