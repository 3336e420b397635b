"""Reads the XLSX table of passport-collect back with openpyxl."""
import os
import unittest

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

    def test_problems_give_exit_code_one_and_nothing_on_stderr(self):
        self.assertEqual(self.result.returncode, 1, self.result.stderr.decode())
        self.assertEqual(self.result.stdout, b"")
        self.assertEqual(self.result.stderr, b"")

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

    def test_one_row_per_txt_file_with_status_and_cells(self):
        expected = helpers.expected_rows(self.workspace.folder)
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

    def test_control_characters_still_give_a_valid_workbook(self):
        folder = os.path.join(self.workspace.path, "control")
        os.mkdir(folder)
        with open(os.path.join(self.workspace.folder, "550000.txt"), "rb") as f:
            data = f.read()
        with open(os.path.join(folder, "550000.txt"), "wb") as f:
            f.write(data.replace("Модель".encode("cp1251"), b"\x00\x01\x0b\x1f", 1))
        output = os.path.join(self.workspace.path, "control.xlsx")
        result = helpers.run("-o", output, folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        sheet = openpyxl.load_workbook(output).worksheets[0]
        title = self.header.index("Название работы:") + 1
        self.assertEqual(sheet.cell(row=2, column=title).value,
                         "\ufffd" * 4 + " ветряной мельницы")


if __name__ == "__main__":
    unittest.main()
