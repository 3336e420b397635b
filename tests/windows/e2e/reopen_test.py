#!/usr/bin/python3
"""A saved passport opened in the installed program as Explorer's "Open with" opens it, through
the command that the installer registered, from a folder whose name is Russian; the form shows
it, and the save button writes it back byte for byte, in the file's own folder.

    reopen_test.py WINE_SH PREFIX_DIR WINKEYS SETUP PASSPORT
"""

import pathlib
import re
import shutil
import sys
import tempfile

import winsession
import xsession

SUCCESS_TEXT = "Электронный паспорт работы сохранен в файле 551234.txt"


def open_command(wine):
    """The command line that "Open with" runs for a file, as the installer registered it."""
    result = wine._wine("reg", "query",
                        r"HKCU\Software\Classes\org.example.Passport.Passport\shell\open\command",
                        "/ve")
    match = re.search(r'REG_SZ\s+"([^"]+)" "%1"', result.stdout)
    if not match:
        raise xsession.Failure(f"no command opens passports:\n{result.stdout}")
    return match.group(1)


def main():
    wine_sh, prefix, winkeys, setup, passport = sys.argv[1:6]
    original = pathlib.Path(passport).read_bytes()
    with tempfile.TemporaryDirectory() as work, xsession.XSession() as session, \
            winsession.Wine(session, wine_sh, prefix, winkeys) as wine:
        wine.install(setup)
        folder = pathlib.Path(work, "Паспорта школы № 5")
        folder.mkdir()
        file = folder / "551234.txt"
        shutil.copyfile(passport, file)
        # Started elsewhere, as Explorer may start it: the program runs in the file's folder.
        wine.start(open_command(wine), winsession.windows_path(file), cwd=work)
        wine.activate(winsession.CAPTION)
        wine.keys(f"window {winsession.CAPTION}", "expect ID 551234",
                  "expect Title Модель ветряной мельницы «Ветерок»",
                  "expect descr1 Действующая модель из дерева.\\nКрылья вращаются от вентилятора.",
                  "checked rsub3", "checked addsub", "checked rcol", "page 0",
                  "focus PageControl1")
        wine.click(winsession.CAPTION, "Button1")
        text = wine.box(winsession.SUCCESS_CAPTION)
        if text != SUCCESS_TEXT:
            raise xsession.Failure(f"the success box says {text!r}")
        wine.close_box(winsession.SUCCESS_CAPTION)
        if file.read_bytes() != original:
            raise xsession.Failure("551234.txt was not saved back byte for byte")
        if sorted(p.name for p in pathlib.Path(work).iterdir()) != [folder.name]:
            raise xsession.Failure(f"the save wrote elsewhere: {list(pathlib.Path(work).iterdir())}")
    print("ok   the passport opened through Open with was saved back byte for byte")


if __name__ == "__main__":
    xsession.run(main)
