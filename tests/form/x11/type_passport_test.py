#!/usr/bin/python3
"""Types a whole passport into the program on a real X server, the way a teacher would: fields
reached by Tab, pages by Ctrl+Tab, radio buttons by the mouse. Each field is read back over
AT-SPI before the next key. Then it presses the save button, closes the success box and compares
the saved file with the expected bytes.

    type_passport_test.py PASSPORT EXPECTED_FILE

Set SHOTS_DIR to keep a screenshot of each filled page there.
"""

import os
import pathlib
import sys
import tempfile

import xsession

CAPTION = "Электронный паспорт работы "
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"
SUCCESS_TEXT = "Электронный паспорт работы сохранен в файле 550123.txt"

# (the key that moves the focus there, the text typed) in the order of the focus sequence.
# An empty text leaves the field empty; "\n" is Return, which starts a new line in a memo.
PAGE1 = [
    ("Tab", "Модель ветряной мельницы «Ветерок»"),  # Title, from the tab strip
    ("Tab", "Действующая модель из дерева.\nКрылья вращаются от вентилятора."),  # descr1
    ("Tab", "Поставить модель на стол\nи включить вентилятор.\n"),  # descr2
    ("Tab", ""),  # techno
    ("Tab", "г. Тверь, ул. Советская, д. 5"),  # pubaddress
    ("Tab", "veterok@example.ru"),  # pubemail
    ("Tab", "+7 (4822) 12-34-56"),  # pubphone
]
# Page 2, with no kind of authorship chosen yet: both panels, the members down the columns.
PAGE2 = [("Tab", text) for text in [
    "Петров", "Илья", "7А", "Юные техники", "Кружок судомоделирования",
    "Смирнова", "Анна", "8Б", "Кузнецов", "Орлова", "Денис", "Мария", "8В", "9А",
    "Попов", "Олег", "7Б", "Волкова", "Ева", "6А", "Зайцев", "Иван", "10",
]]
# Ctrl+Tab from a control of a page puts the focus on the next page's first field.
PAGE3 = [
    ("ctrl+Tab", "170100"),  # tchindex
    ("Tab", "Соколова"),
    ("Tab", "Елена"),
    ("Tab", "Викторовна"),
    ("Tab", "г. Тверь, ул. Лесная, д. 2, кв. 14"),
    ("Tab", "8-4822-55-66-77"),
    ("Tab", "sokolova@example.ru"),
    ("Tab", "педагог дополнительного образования"),  # tchjob
]
PAGE4 = [
    ("ctrl+Tab", "МОУ «Средняя школа № 1»"),  # schname
    ("Tab", "Иванов Иван Иванович"),
    ("Tab", "170000"),
    ("Tab", "г. Тверь, пр. Ленина, д. 1"),
    ("Tab", ""),  # schphone
    ("Tab", "school1@example.ru"),  # schemail
]


def shot(name):
    if os.environ.get("SHOTS_DIR"):
        xsession.screenshot(f"{os.environ['SHOTS_DIR']}/{name}.png")


def main():
    passport, expected = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        pyatspi = xsession.atspi()
        with xsession.Program(session, passport, CAPTION, work) as program:
            program.activate()

            program.fill(PAGE1)
            program.choose(pyatspi.ROLE_RADIO_BUTTON, "Раздел фестиваля: 3. Техническое творчество")
            addsub = program.move_focus("Tab")
            program.keyboard.press("space")
            xsession.wait_until("addsub to be checked",
                                lambda: xsession.has_state(addsub, pyatspi.STATE_CHECKED))
            program.type(program.move_focus("Tab"), "550123")  # ID
            shot("page1")
            program.move_focus("Tab")  # Button1
            program.move_focus("Tab")  # the tab strip

            # On the tab strip Ctrl+Tab shows the next page and leaves the focus there.
            program.keyboard.press("ctrl+Tab")
            # The tab strip is named after the page shown.
            strip = xsession.find(program.frame,
                                  lambda a: a.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
            xsession.wait_until("page 2 to be shown", lambda: strip.name == "Часть 2")
            program.fill(PAGE2)
            program.choose(pyatspi.ROLE_RADIO_BUTTON, "Тип работы: Коллективная")
            shot("page2")
            program.fill(PAGE3)
            shot("page3")
            program.fill(PAGE4)
            shot("page4")

            program.move_focus("Tab")  # ID
            program.move_focus("Tab")  # Button1
            program.keyboard.press("Return")
            box = program.expect_box(SUCCESS_CAPTION, SUCCESS_TEXT)
            shot("saved")
            program.close_box(SUCCESS_CAPTION, box)
            program.expect_running()

        xsession.expect_same_passport(pathlib.Path(work, "550123.txt").read_bytes(),
                                      expected.read_bytes(), "550123.txt")
    print("ok   the typed passport was saved byte for byte")


if __name__ == "__main__":
    xsession.run(main)
