#!/usr/bin/python3
"""The installer, run silently under wine: the programs in the user's programs folder, the
Start-menu entry, the passports' folder among the documents, the program under "Open with" for
text files without becoming their default, and the entry under "Programs and Features".

    install_test.py WINE_SH PREFIX_DIR WINKEYS SETUP [--collect]
"""

import codecs
import sys
import tempfile

import winsession
import xsession

PROGID = "org.example.Passport.Passport"
UNINSTALL_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall" \
                r"\org.example.Passport"


def exported(wine, key):
    """The registry key as `reg export` writes it (UTF-16), as text; empty when it is missing."""
    with tempfile.TemporaryDirectory() as folder:
        path = f"{folder}/key.reg"
        result = wine._wine("reg", "export", key, winsession.windows_path(path), "/y", check=False)
        if result.returncode != 0:
            return ""
        data = open(path, "rb").read()
        return data.decode("utf-16") if data.startswith(codecs.BOM_UTF16_LE) else data.decode()


def main():
    wine_sh, prefix, winkeys, setup = sys.argv[1:5]
    collect = "--collect" in sys.argv[5:]
    with xsession.XSession() as session, winsession.Wine(session, wine_sh, prefix,
                                                         winkeys) as wine:
        before = exported(wine, r"HKEY_LOCAL_MACHINE\Software\Classes\.txt")
        wine.install(setup)

        programs = ["passport.exe", "uninstall.exe"] + (["passport-collect.exe"] if collect else [])
        for name in programs:
            if not wine.installed(name).is_file():
                raise xsession.Failure(f"{name} is not installed in {wine.install_dir}")
        if not wine.menu_entry.is_file():
            raise xsession.Failure(f"no Start-menu entry {wine.menu_entry}")
        if not (wine.documents / winsession.PASSPORT_FOLDER).is_dir():
            raise xsession.Failure("no folder for the passports among the documents")

        offered = exported(wine, r"HKEY_CURRENT_USER\Software\Classes\.txt")
        if f'"{PROGID}"=hex(0):' not in offered:
            raise xsession.Failure(f".txt does not offer the program under Open with:\n{offered}")
        if "@=" in offered.split("[", 2)[1]:
            raise xsession.Failure(f"the installer set a default program for .txt:\n{offered}")
        after = exported(wine, r"HKEY_LOCAL_MACHINE\Software\Classes\.txt")
        if after != before:
            raise xsession.Failure("the system's own .txt changed")
        command = exported(wine, rf"HKEY_CURRENT_USER\Software\Classes\{PROGID}\shell\open\command")
        if "passport.exe\\\" \\\"%1\\\"" not in command:
            raise xsession.Failure(f"the program opens no file named to it:\n{command}")

        entry = exported(wine, UNINSTALL_KEY)
        for value in ('"DisplayName"="Электронный паспорт работы"', '"DisplayVersion"=',
                      '"UninstallString"=', '"QuietUninstallString"=', 'uninstall.exe\\" /S'):
            if value not in entry:
                raise xsession.Failure(f"the uninstall entry lacks {value}:\n{entry}")
    print("ok   installed silently: the programs, the menu entry, the folder, Open with, the "
          "uninstall entry")


if __name__ == "__main__":
    xsession.run(main)
