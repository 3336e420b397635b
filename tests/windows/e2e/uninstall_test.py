#!/usr/bin/python3
"""The uninstaller, run silently: the programs, the menu entry, the "Open with" offer and the
uninstall entry go; the passports in the documents' folder, which are the user's, stay.

    uninstall_test.py WINE_SH PREFIX_DIR WINKEYS SETUP
"""

import sys

import winsession
import xsession


def main():
    wine_sh, prefix, winkeys, setup = sys.argv[1:5]
    with xsession.XSession() as session, winsession.Wine(session, wine_sh, prefix,
                                                         winkeys) as wine:
        wine.install(setup)
        kept = wine.documents / winsession.PASSPORT_FOLDER / "550000.txt"
        kept.write_bytes(b"#v 1.0\r\n")
        wine.uninstall()
        if wine.menu_entry.exists():
            raise xsession.Failure("the Start-menu entry is still there")
        for key in (r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.example.Passport",
                    r"HKCU\Software\Classes\org.example.Passport.Passport",
                    r"HKCU\Software\Classes\Applications\passport.exe"):
            if wine._wine("reg", "query", key, check=False).returncode == 0:
                raise xsession.Failure(f"{key} is still in the registry")
        offered = wine._wine("reg", "query", r"HKCU\Software\Classes\.txt\OpenWithProgids",
                             check=False).stdout
        if "org.example.Passport" in offered:
            raise xsession.Failure(".txt still offers the program")
        if not kept.exists():
            raise xsession.Failure("the uninstaller removed a passport")
        kept.unlink()
    print("ok   uninstalled silently; the passports stay")


if __name__ == "__main__":
    xsession.run(main)
