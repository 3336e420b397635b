"""Workbooks in the form of one past 4 GiB, with ZIP64 fields, read back by Python's zipfile and
openpyxl. (LibreOffice 7.4 opens neither such a workbook nor one that Python's zipfile writes with
the same fields: it is not asked here.)

The writer stands a lower limit in place of 4 GiB: one that the sheet's size alone passes, as a
million passports' does, and one that every size and offset past the first parts passes, with
the directory's end in its ZIP64 form. The command line gives the program that writes them.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

import openpyxl

WRITER = sys.argv.pop(1)
ROWS = 300
FILLED = 5
HANG = 120
SHEET = "xl/worksheets/sheet1.xml"
# The limits in place of 4 GiB: the sheet's size passes the first, and nothing else does.
SHEET_PAST = 30000
ALL_PAST = 1000


def expected_row(r):
    return [f"r{r}c{c}" for c in range(FILLED)] + [f"Ёлка №{r}"]


def zip64_field(extra):
    """The ZIP64 field of an extra field, or None."""
    at = 0
    while at + 4 <= len(extra):
        tag, size = struct.unpack_from("<HH", extra, at)
        if tag == 1:
            return extra[at + 4:at + 4 + size]
        at += 4 + size
    return None


class Zip64Book(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.books = {}
        for limit in (SHEET_PAST, ALL_PAST):
            book = os.path.join(cls.dir, f"past{limit}.xlsx")
            subprocess.run([WRITER, book, str(limit)], check=True, timeout=HANG)
            cls.books[limit] = book

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_sizes_and_offsets_past_the_limit_stand_in_zip64_fields(self):
        with zipfile.ZipFile(self.books[SHEET_PAST]) as z:
            sheet = z.getinfo(SHEET)
            self.assertGreater(sheet.file_size, SHEET_PAST)
            self.assertLess(sheet.compress_size, SHEET_PAST)
            self.assertEqual(zip64_field(sheet.extra), struct.pack("<Q", sheet.file_size))
            for info in z.infolist():
                if info.filename != SHEET:
                    self.assertIsNone(zip64_field(info.extra), info.filename)
        with open(self.books[SHEET_PAST], "rb") as f:
            self.assertNotIn(b"PK\x06\x06", f.read())
        with open(self.books[ALL_PAST], "rb") as f:
            whole = f.read()
        self.assertIn(b"PK\x06\x06", whole)  # the ZIP64 end of the directory
        self.assertIn(b"PK\x06\x07", whole)  # and where it stands

    def test_zipfile_reads_every_part_with_its_crc(self):
        for limit, book in self.books.items():
            with self.subTest(limit=limit), zipfile.ZipFile(book) as z:
                self.assertIsNone(z.testzip())
                self.assertIn("r299c4", z.read(SHEET).decode())

    def test_openpyxl_reads_the_rows(self):
        for limit, book in self.books.items():
            with self.subTest(limit=limit):
                sheet = openpyxl.load_workbook(book).worksheets[0]
                rows = sheet.iter_rows(min_row=2, max_col=FILLED + 1, values_only=True)
                self.assertEqual([list(row) for row in rows],
                                 [expected_row(r) for r in range(ROWS)])


if __name__ == "__main__":
    unittest.main()
