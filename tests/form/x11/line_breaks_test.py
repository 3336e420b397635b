#!/usr/bin/python3
"""Text copied from a letter, with its line breaks, pasted into the fields on a real X server from
an X selection that xclip holds (Ctrl+V, and the middle button): an edit box and the identifier
show each break as a blank and say so, a memo keeps its lines. The saved file is then read back by
the project's own reader (passport-collect) with no problem, and its fields are what the fields
showed.

    line_breaks_test.py PASSPORT PASSPORT_COLLECT
"""

import contextlib
import csv
import io
import pathlib
import subprocess
import sys
import tempfile

import xsession

IDENTIFIER = " 550000"  # the break before the number pasted into the identifier
ONE_BREAK = "Перевод строки заменён пробелом: в этом поле одна строка"
BREAKS = "Переводы строки заменены пробелами: в этом поле одна строка"


# How a text comes in. Each one stands while the test waits for the field to show the text: the
# X selection must still be owned while the program asks for it.
@contextlib.contextmanager
def typed(program, _field, text):
    program.keyboard.type(text)
    yield


@contextlib.contextmanager
def pasted(program, _field, text):
    with xsession.Clipboard(text):
        program.keyboard.press("ctrl+v")
        yield


@contextlib.contextmanager
def pasted_by_middle_button(_program, field, text):
    with xsession.Clipboard(text, selection="primary"):
        xsession.click_at(*xsession.center_of(field), button=2)
        yield


# The key that reaches the field from the one before, how the text comes in and the text, the
# field's column in the collected table, what the field must show (a memo's lines end in LF on the
# screen) and its notice. Page 1 from the tab strip.
PAGE1 = [
    ("Tab", pasted, "Модель\r\nмельницы", "Название работы:", "Модель мельницы", ONE_BREAK),
    ("Tab", pasted, "Из дерева.\nВысота 40 см.\rВес 2 кг.\r\n", "Описание работы:",
     "Из дерева.\nВысота 40 см.\nВес 2 кг.\n", ""),
    ("Tab", typed, "Осмотреть модель.", "Порядок знакомства:", "Осмотреть модель.", ""),
    (["Tab", "Tab"], pasted, "г. Тверь,\r\nул. Ленина, д. 5\r\n", "Контактный адрес:",
     "г. Тверь, ул. Ленина, д. 5 ", BREAKS),
]
# Page 2 from "Тип работы: Индивидуальная", page 3 from the tab strip's Ctrl+Tab.
PAGE2 = [
    ("Tab", pasted, "Иванов\r", "Фамилия автора:", "Иванов ", ONE_BREAK),
    ("Tab", typed, "Иван", "Имя автора:", "Иван", ""),
]
PAGE3 = [
    ("ctrl+Tab", typed, "123456", "Почтовый индекс педагога:", "123456", ""),
    ("Tab", pasted, "Петрова\nМария", "Фамилия педагога:", "Петрова Мария", ONE_BREAK),
    ("Tab", typed, "Мария", "Имя педагога:", "Мария", ""),
    ("Tab", typed, "Ивановна", "Отчество педагога:", "Ивановна", ""),
    ("Tab", pasted, "г. Энск,\n\r\nул. Школьная, 1", "Почтовый адрес педагога:",
     "г. Энск,  ул. Школьная, 1", BREAKS),
    (["Tab", "Tab", "Tab"], typed, "учитель", "Должность педагога:", "учитель", ""),
]
PAGE4 = [
    ("ctrl+Tab", pasted_by_middle_button, "Средняя школа\r\n№ 1",
     "Название образовательного учреждения:", "Средняя школа № 1", ONE_BREAK),
    ("Tab", typed, "Сидоров Сидор Сидорович", "Фамилия, имя, отчество директора:",
     "Сидоров Сидор Сидорович", ""),
    ("Tab", typed, "654321", "Почтовый индекс образовательного учреждения:", "654321", ""),
    ("Tab", typed, "г. Энск, ул. Садовая, 2", "Почтовый адрес образовательного учреждения:",
     "г. Энск, ул. Садовая, 2", ""),
    (["Tab", "Tab", "Tab"], pasted, "\n550000", "#Электронный паспорт работы ", IDENTIFIER,
     ONE_BREAK),
]


def enter(program, steps, shown):
    for keys, way, entered, column, text, notice in steps:
        for key in [keys] if isinstance(keys, str) else keys:
            field = program.move_focus(key)
        with way(program, field, entered):
            xsession.expect_field(field, text, notice)
        # The table gives a memo's lines as the file has them, joined by LF.
        shown[column] = text


def main():
    passport, collect = sys.argv[1], sys.argv[2]
    pyatspi = xsession.atspi()
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        xsession.require("xclip")
        shown = {}
        with xsession.Program(session, passport, xsession.CAPTION, work) as program:
            program.activate()
            enter(program, PAGE1, shown)
            program.choose(pyatspi.ROLE_RADIO_BUTTON, "Раздел фестиваля: 3. Техническое творчество")
            program.move_focus("ctrl+Tab")
            program.choose(pyatspi.ROLE_RADIO_BUTTON, "Тип работы: Индивидуальная")
            enter(program, PAGE2 + PAGE3 + PAGE4, shown)
            program.move_focus("Tab")
            program.keyboard.press("Return")
            program.close_box(xsession.SUCCESS_CAPTION,
                              program.expect_box(xsession.SUCCESS_CAPTION,
                                                 "Электронный паспорт работы сохранен в файле "
                                                 f"{IDENTIFIER}.txt"))

        path = pathlib.Path(work, f"{IDENTIFIER}.txt")
        table = subprocess.run([collect, str(path)], capture_output=True, check=False)
        if table.returncode != 0:
            raise xsession.Failure(f"passport-collect exits with {table.returncode}: "
                                   f"{table.stderr.decode()}")
        rows = list(csv.DictReader(io.StringIO(table.stdout.decode("utf-8-sig"), newline="")))
        row = rows[0]
        if row["Состояние"] != "OK":
            raise xsession.Failure(f"the reader finds problems: {row['Состояние']}")
        for column, text in shown.items():
            if row[column] != text:
                raise xsession.Failure(f"the file holds {row[column]!r} in {column!r}, "
                                       f"the field showed {text!r}")
        print("ok   the file reads back with no problem, each field as it was shown")


if __name__ == "__main__":
    xsession.run(main)
