"""Reads the XLSX table of passport-collect back with openpyxl, and its sheet's XML."""
import os
import re
import unittest
import zipfile

import openpyxl

import collect_helpers as helpers


class XlsxTable(helpers.CollectedTable):
    OUTPUT = "table.xlsx"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.book = openpyxl.load_workbook(cls.output)
        cls.sheet = cls.book.worksheets[0]
        cls.header = [cell.value for cell in cls.sheet[1]]

    def rows(self):
        return list(self.sheet.iter_rows(min_row=2, values_only=True))

    def test_problems_give_exit_code_one_and_a_summary_on_stderr(self):
        self.assertEqual(self.result.returncode, 1, self.result.stderr.decode())
        self.assertEqual(self.result.stdout, b"")
        self.assertEqual(self.result.stderr.decode(),
                         f"passport-collect: таблица записана в {self.output}\n"
                         "passport-collect: файлов в таблице: 9, в порядке: 3, с ошибками: 6\n"
                         "passport-collect: с ошибками: $86473.txt, +550003.txt, 550003.txt, "
                         "550005.txt, 550006.TXT и ещё 1\n")

    def test_header_is_the_file_the_status_and_the_labels(self):
        self.assertEqual(len(self.header), 57)
        self.assertEqual(self.header[:3], ["Файл", "Состояние", "#Электронный паспорт работы "])
        self.assertEqual(self.header[-1], "E-mail образовательного учреждения:")

    def test_header_is_bold_frozen_and_filtered(self):
        self.assertTrue(all(cell.font.b for cell in self.sheet[1]))
        self.assertEqual(self.sheet.freeze_panes, "A2")
        self.assertEqual(self.sheet.auto_filter.ref, f"A1:BE{self.sheet.max_row}")

    def test_memo_cells_wrap_and_columns_are_readable(self):
        memo = self.header.index("Описание работы:") + 1
        self.assertTrue(self.sheet.cell(row=2, column=memo).alignment.wrap_text)
        self.assertTrue(self.sheet.cell(row=2, column=2).alignment.wrap_text)
        for letter, dimension in self.sheet.column_dimensions.items():
            self.assertGreaterEqual(dimension.width, 8, letter)
        title = openpyxl.utils.get_column_letter(self.header.index("Название работы:") + 1)
        self.assertGreaterEqual(self.sheet.column_dimensions[title].width,
                                len("Модель ветряной мельницы"))

    def test_one_row_per_txt_file_in_every_subfolder_with_status_and_cells(self):
        expected = helpers.expected_rows()
        rows = self.rows()
        self.assertEqual([row[0] for row in rows], [name for name, _, _ in expected])
        for row, (name, status, cells) in zip(rows, expected):
            with self.subTest(file=name):
                self.assertEqual(row[1], status)
                for title, value in cells.items():
                    cell = row[self.header.index(title)]
                    self.assertEqual(cell or "", value, title)

    def test_existing_table_is_replaced(self):
        output = os.path.join(self.workspace.path, "again.xlsx")
        with open(output, "wb") as f:
            f.write(b"old")
        only_good = os.path.join(self.workspace.folder, "550000.txt")
        result = helpers.run("-o", output, only_good)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        sheet = openpyxl.load_workbook(output).worksheets[0]
        self.assertEqual(sheet.max_row, 2)
        self.assertEqual(sheet.cell(row=2, column=2).value, "OK")

    def test_control_characters_give_a_valid_workbook_and_say_so(self):
        # A table that shows a field otherwise than the file has it says so in both formats: its
        # file is not OK.
        folder = os.path.join(self.workspace.path, "control")
        os.mkdir(folder)
        data = self.workspace.sample()
        data = data.replace("Модель".encode("cp1251"), b"\x00\x01\x07\x0b\x1f\x7f", 1)
        data = data.replace("Школьная".encode("cp1251"), b"\x1b[2J", 1)
        helpers.write(os.path.join(folder, "550000.txt"), data)
        title = self.header.index("Название работы:")
        address = self.header.index("Контактный адрес:")
        status = ("поле «Название работы:» содержит управляющие символы: в таблице они заменены "
                  "знаком «\ufffd»\n"
                  "поле «Контактный адрес:» содержит управляющие символы: в таблице они заменены "
                  "знаком «\ufffd»")
        for name in ("control.xlsx", "control.csv"):
            with self.subTest(output=name):
                output = os.path.join(self.workspace.path, name)
                result = helpers.run("-o", output, folder)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                if name.endswith(".xlsx"):
                    row = list(openpyxl.load_workbook(output).worksheets[0]
                               .iter_rows(min_row=2, values_only=True))[0]
                else:
                    row = helpers.read_csv(helpers.read(output))[1]
                self.assertEqual(row[1], status)
                self.assertEqual(row[title], "\ufffd" * 6 + " ветряной мельницы")
                self.assertEqual(row[address], 'ул. \ufffd[2J, 1 "корпус" 2')

    def test_a_carriage_return_reads_back_as_one(self):
        # A CR in a value (which the status reports, a passport has none) is a character
        # reference in the sheet's XML, which openpyxl decodes as spreadsheet programs do;
        # _x000D_ it would show as it stands.
        folder = os.path.join(self.workspace.path, "cr")
        os.mkdir(folder)
        helpers.write(os.path.join(folder, "550000.txt"),
                      self.workspace.passport("550000", "\rначало и\rсередина"))
        output = os.path.join(self.workspace.path, "cr.xlsx")
        result = helpers.run("-o", output, folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        row = list(openpyxl.load_workbook(output).worksheets[0]
                   .iter_rows(min_row=2, values_only=True))[0]
        self.assertEqual(row[self.header.index("Название работы:")], "\rначало и\rсередина")


    def test_rows_are_high_enough_for_their_lines(self):
        # Line 1 is the header, whose longest titles wrap in three lines; the memo of 550000.txt
        # has two lines, and the status of 550003.txt is longer than its column is wide.
        names = [row[0] for row in self.rows()]
        heights = {names[r - 2]: self.sheet.row_dimensions[r].height
                   for r in range(2, self.sheet.max_row + 1)}
        self.assertEqual(heights["550000.txt"], 30)
        self.assertEqual(heights["550001.txt"], 45, "three lines, the last one empty")
        self.assertEqual(heights["550003.txt"], 30)
        self.assertIsNone(heights["nested/550009.txt"], "one line keeps the default height")
        self.assertEqual(self.sheet.row_dimensions[1].height, 45)


class ManyRows(unittest.TestCase):
    """A sheet of thousands of rows, deflated in many segments on many threads, reads back whole
    and in order."""

    def test_every_row_reads_back(self):
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        count = 2000
        for i in range(count):
            folder = workspace.subfolder("many", f"{i % 7}")
            helpers.write(os.path.join(folder, f"{550000 + i}.txt"),
                          workspace.passport(str(550000 + i), f"Работа & <№{i}>"))
        output = os.path.join(workspace.path, "many.xlsx")
        result = helpers.run("-o", output, os.path.join(workspace.path, "many"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with zipfile.ZipFile(output) as book:
            self.assertIsNone(book.testzip())
            self.assertGreater(book.getinfo("xl/worksheets/sheet1.xml").file_size, 4 << 20)
        rows = list(openpyxl.load_workbook(output, read_only=True).worksheets[0]
                    .iter_rows(min_row=2, values_only=True))
        expected = sorted(range(count), key=lambda i: (i % 7, str(550000 + i)))
        self.assertEqual([row[0] for row in rows],
                         [f"{i % 7}/{550000 + i}.txt" for i in expected])
        self.assertEqual([row[3] for row in rows], [f"Работа & <№{i}>" for i in expected])


class PlainStrings(unittest.TestCase):
    """Whatever a cell begins with, the workbook holds it as a string, never as a formula."""
    TITLES = ["=1+1", "+SUM(A1)", "-2+3", "@SUM(A1)", '=HYPERLINK("http://example.com/","x")']

    def test_formula_texts_stay_text(self):
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        folder = workspace.subfolder("formulas")
        for i, title in enumerate(self.TITLES):
            helpers.write(os.path.join(folder, f"55010{i}.txt"),
                          workspace.passport(f"55010{i}", title))
        output = os.path.join(workspace.path, "formulas.xlsx")
        result = helpers.run("-o", output, folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())

        with zipfile.ZipFile(output) as book:
            sheet = book.read("xl/worksheets/sheet1.xml").decode()
        self.assertNotIn("<f>", sheet)
        cells = re.findall(r"<c [^>]*>", sheet)
        self.assertTrue(cells)
        for cell in cells:
            self.assertRegex(cell, r't="(s|inlineStr|str)"', cell)
        loaded = openpyxl.load_workbook(output).worksheets[0]
        titles = [row[3] for row in loaded.iter_rows(min_row=2, values_only=True)]
        self.assertEqual(titles, self.TITLES)


if __name__ == "__main__":
    helpers.main()
