#!/usr/bin/python3
"""Checks through AT-SPI, as a screen reader sees it, that every one of the 55 fields carries a
name by one rule: its caption without a closing colon, after its block where it stands in a block
of several fields ("Руководитель: Отчество"); that the focus, walking the form with Tab and
Ctrl+Tab, lands on fields so named; and that each button is named by its caption.

    accessible_names_test.py PASSPORT
"""

import collections
import sys
import tempfile

import xsession

CAPTION = "Электронный паспорт работы "
SECTIONS = ["1. Научно-исследовательские работы", "2. Художественное творчество",
            "3. Техническое творчество", "4. Информационные технологии",
            "5. Литературное творчество", "6. Музыкальное творчество", "7. Краеведение"]


def expected_names(pyatspi):
    """The role and name of each of the 55 fields."""
    text, radio = pyatspi.ROLE_TEXT, pyatspi.ROLE_RADIO_BUTTON
    names = [(text, "Идентификатор работы"), (text, "1.1. Название работы")]
    names += [(radio, f"Раздел фестиваля: {section}") for section in SECTIONS]
    names += [(pyatspi.ROLE_CHECK_BOX, "Раздел фестиваля: 8. В помощь учителю")]
    names += [(text, name) for name in [
        "1.3. Краткое описание работы", "1.4. Порядок знакомства с работой",
        "1.5. Требуемое программное обеспечение, требования к компьютеру",
        "Публичная контактная информация: Почтовый адрес",
        "Публичная контактная информация: E-mail",
        "Публичная контактная информация: Телефон (с кодом населенного пункта)"]]
    names += [(radio, "Тип работы: Индивидуальная"), (radio, "Тип работы: Коллективная")]
    names += [(text, f"Автор: {caption}") for caption in ["Фамилия", "Имя", "Класс"]]
    names += [(text, "Название коллектива"), (text, "Краткое описание коллектива")]
    names += [(text, f"Участник {member}: {caption}") for member in range(1, 7)
              for caption in ["Фамилия", "Имя", "Класс"]]
    names += [(text, f"Руководитель: {caption}") for caption in [
        "Фамилия", "Имя", "Отчество", "Должность", "Почтовый индекс", "Почтовый адрес",
        "Контактный телефон (с кодом)", "E-mail"]]
    names += [(text, f"Учреждение: {caption}") for caption in [
        "Полное название учреждения (как на печати)",
        "Фамилия, имя, отчество директора полностью", "Почтовый индекс", "Почтовый адрес",
        "Телефон (с кодом)", "E-mail"]]
    return names


def field_names(program, pyatspi):
    """Role and name of every field of the window, those of the pages not shown too."""
    roles = {pyatspi.ROLE_TEXT, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX}
    return [(a.getRole(), a.name) for a in xsession.descendants(program.frame)
            if a.getRole() in roles]


def main():
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        pyatspi = xsession.atspi()
        # Keys pressed in turn from the start state, and what the focus lands on: role and name.
        steps = [
            (["Tab"], pyatspi.ROLE_TEXT, "1.1. Название работы"),
            (["Tab"], pyatspi.ROLE_TEXT, "1.3. Краткое описание работы"),
            (["Tab"], pyatspi.ROLE_TEXT, "1.4. Порядок знакомства с работой"),
            (["Tab"] * 2, pyatspi.ROLE_TEXT, "Публичная контактная информация: Почтовый адрес"),
            (["Tab"], pyatspi.ROLE_TEXT, "Публичная контактная информация: E-mail"),
            (["Tab"], pyatspi.ROLE_TEXT,
             "Публичная контактная информация: Телефон (с кодом населенного пункта)"),
            (["Tab"], pyatspi.ROLE_CHECK_BOX, "Раздел фестиваля: 8. В помощь учителю"),
            (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Автор: Фамилия"),
            (["Tab"] * 3, pyatspi.ROLE_TEXT, "Название коллектива"),
            (["Tab"], pyatspi.ROLE_TEXT, "Краткое описание коллектива"),
            (["Tab"], pyatspi.ROLE_TEXT, "Участник 1: Фамилия"),
            (["Tab"] * 2, pyatspi.ROLE_TEXT, "Участник 1: Класс"),
            (["Tab"], pyatspi.ROLE_TEXT, "Участник 3: Фамилия"),
            (["Tab"], pyatspi.ROLE_TEXT, "Участник 5: Фамилия"),
            (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Руководитель: Почтовый индекс"),
            (["Tab"], pyatspi.ROLE_TEXT, "Руководитель: Фамилия"),
            (["Tab"] * 2, pyatspi.ROLE_TEXT, "Руководитель: Отчество"),
            (["Tab"] * 2, pyatspi.ROLE_TEXT, "Руководитель: Контактный телефон (с кодом)"),
            (["Tab"] * 2, pyatspi.ROLE_TEXT, "Руководитель: Должность"),
            (["ctrl+Tab"], pyatspi.ROLE_TEXT,
             "Учреждение: Полное название учреждения (как на печати)"),
            (["Tab"] * 2, pyatspi.ROLE_TEXT, "Учреждение: Почтовый индекс"),
            (["Tab"] * 2, pyatspi.ROLE_TEXT, "Учреждение: Телефон (с кодом)"),
            (["Tab"], pyatspi.ROLE_TEXT, "Учреждение: E-mail"),
            (["Tab"], pyatspi.ROLE_TEXT, "Идентификатор работы"),
            (["Tab"], pyatspi.ROLE_PUSH_BUTTON, "Записать файл с электронным паспортом работы"),
        ]

        failures = 0
        with xsession.Program(session, sys.argv[1], CAPTION, work) as program:
            program.activate()
            expected = collections.Counter(expected_names(pyatspi))
            # The later pages are built once the window has settled.
            try:
                named = xsession.wait_until("all 55 fields named", lambda: (
                    lambda found: found if found == expected else None)(
                        collections.Counter(field_names(program, pyatspi))))
                print(f"ok   all {sum(named.values())} fields are named by the rule")
            except xsession.Failure:
                found = collections.Counter(field_names(program, pyatspi))
                for role, name in sorted((expected - found).elements()):
                    print(f"FAIL no field named {name!r}", file=sys.stderr)
                for role, name in sorted((found - expected).elements()):
                    print(f"FAIL a field named {name!r}", file=sys.stderr)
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
