"""Prints the XLSX table of passport-collect to PDF with LibreOffice and reads the text back
with pdftotext: every line of every status cell is on the page, and no line overprints another.
Skipped, with the reason, when LibreOffice or pdftotext is missing."""
import os
import re
import shutil
import subprocess
import sys

import collect_helpers as helpers

MISSING = [tool for tool in ("libreoffice", "pdftotext") if shutil.which(tool) is None]
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">')


class Printed(helpers.WithWorkspace):
    ESCAPE_LIKE = "Мельница_x0041_и_x005f_"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        w = cls.workspace
        folder = w.subfolder("print")
        # One passport with a status of many lines, every flag of page 1 spelt wrong and an
        # entry missing; one with a memo of two lines; one in order, whose title reads like the
        # escapes that spreadsheet programs turn into characters.
        lines = w.passport("550001").split(b"\r\n")
        for i in range(3, 10):
            lines[i] = lines[i].replace(b"FALSE", b"nope").replace(b"TRUE", b"yes")
        del lines[13]
        helpers.write(os.path.join(folder, "550001.txt"), b"\r\n".join(lines))
        helpers.write(os.path.join(folder, "550000.txt"), w.sample())
        helpers.write(os.path.join(folder, "550002.txt"), w.passport("550002", cls.ESCAPE_LIKE))

        book = os.path.join(w.path, "table.xlsx")
        result = helpers.run("-o", book, folder)
        assert result.returncode == 1, result.stderr.decode()
        cls.statuses = [row[1] for row in
                        helpers.read_csv(helpers.run(folder).stdout)[1:]]

        # LibreOffice gets a home and a profile of its own, so that runs side by side do not
        # share one.
        home = w.subfolder("home")
        subprocess.run(["libreoffice", "--headless", f"-env:UserInstallation=file://{home}/lo",
                        "--convert-to", "pdf", "--outdir", w.path, book],
                       check=True, capture_output=True, timeout=helpers.HANG,
                       env=dict(os.environ, HOME=home))
        pdf = os.path.join(w.path, "table.pdf")
        cls.text = subprocess.run(["pdftotext", pdf, "-"], check=True,
                                  capture_output=True).stdout.decode()
        cls.pages = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True,
                                   capture_output=True).stdout.decode().split("<page ")[1:]

    def test_every_status_line_is_printed(self):
        printed = " ".join(self.text.split())
        self.assertGreaterEqual(len(self.statuses[1].splitlines()), 10)
        for status in self.statuses:
            for line in status.splitlines():
                self.assertIn(" ".join(line.split()), printed)

    def test_text_like_an_escape_prints_as_written(self):
        self.assertIn(self.ESCAPE_LIKE, self.text)

    def test_no_line_overprints_another(self):
        # The boxes of two lines of one cell touch by a point or two, as the font's ascent and
        # descent together are more than its line spacing; text printed over text shares more.
        for number, page in enumerate(self.pages, start=1):
            boxes = [tuple(map(float, m.groups())) for m in WORD.finditer(page)]
            for i, a in enumerate(boxes):
                for b in boxes[i + 1:]:
                    overlap_x = min(a[2], b[2]) - max(a[0], b[0])
                    overlap_y = min(a[3], b[3]) - max(a[1], b[1])
                    height = min(a[3] - a[1], b[3] - b[1])
                    self.assertFalse(overlap_x > 0.5 and overlap_y > height / 3,
                                     f"page {number}: words at {a} and {b} overprint")


if __name__ == "__main__":
    if MISSING:
        print("skipped: " + ", ".join(MISSING) + " missing (Debian libreoffice-calc-nogui, "
              "poppler-utils)")
        sys.exit(77)
    helpers.main()
