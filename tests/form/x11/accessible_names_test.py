#!/usr/bin/python3
"""Checks through AT-SPI, as a screen reader sees it, that each field the focus reaches is named
by its label and each button by its caption.

    accessible_names_test.py PASSPORT
"""

import sys
import tempfile

import xsession

CAPTION = "Электронный паспорт работы "


def main():
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        pyatspi = xsession.atspi()
        # Keys pressed in turn from the start state, and what the focus lands on: role and name.
        steps = [
            (["Tab"], pyatspi.ROLE_TEXT, "1.1. Название работы"),
            (["Tab"], pyatspi.ROLE_TEXT, "1.3. Краткое описание работы"),
            (["Tab"], pyatspi.ROLE_TEXT, "1.4. Порядок знакомства с работой"),
            (["Tab"] * 4, pyatspi.ROLE_TEXT, "Телефон (с кодом населенного пункта):"),
            (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Фамилия:"),
            (["Tab"] * 3, pyatspi.ROLE_TEXT, "Название коллектива"),
            (["Tab"], pyatspi.ROLE_TEXT, "Краткое описание коллектива"),
            (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Почтовый индекс:"),
            (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Полное название учреждения (как на печати)"),
            (["Tab"] * 6, pyatspi.ROLE_TEXT, "Идентификатор работы:"),
            (["Tab"], pyatspi.ROLE_PUSH_BUTTON, "Записать файл с электронным паспортом работы"),
        ]
        # Buttons that the focus does not reach while none is chosen, found by role and name.
        buttons = [
            (pyatspi.ROLE_RADIO_BUTTON, "1. Научно-исследовательские работы"),
            (pyatspi.ROLE_RADIO_BUTTON, "Индивидуальная"),
            (pyatspi.ROLE_RADIO_BUTTON, "Коллективная"),
            (pyatspi.ROLE_CHECK_BOX, "8. В помощь учителю"),
        ]

        failures = 0
        with xsession.Program(session, sys.argv[1], CAPTION, work) as program:
            program.activate()
            for role, name in buttons:
                try:
                    program.control(role, name)
                except xsession.Failure as failure:
                    print(f"FAIL {failure}", file=sys.stderr)
                    failures += 1
            for keys, role, name in steps:
                for key in keys:
                    landed = program.move_focus(key)
                if landed.getRole() == role and landed.name == name:
                    print(f"ok   {' '.join(keys)} -> {xsession.describe(landed)}")
                else:
                    print(f"FAIL {' '.join(keys)} -> {xsession.describe(landed)}, "
                          f"expected {name!r}", file=sys.stderr)
                    failures += 1
        return 1 if failures else 0


if __name__ == "__main__":
    xsession.run(main)
