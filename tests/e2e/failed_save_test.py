#!/usr/bin/python3
"""A failed save, end to end, on a real X server.

A folder named 550000.txt stands in the working directory where the passport file belongs. A
complete passport is typed in and the save button clicked: the program must report "File access
denied." under its application title and keep running. Once the folder is gone, the same click
must write the file and confirm it in the success box.

    failed_save_test.py PROGRAM

The boxes are read through AT-SPI; the input is real key presses and clicks.
"""

import pathlib
import sys
import tempfile

import xsession

CAPTION = "Электронный паспорт работы "
SAVE_BUTTON = "Записать файл с электронным паспортом работы"
CHECK_CAPTION = "Ошибка: не заполнено одно из обязательных полей"
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"
SUCCESS_TEXT = "Электронный паспорт работы сохранен в файле 550000.txt"
IDENTIFIER = "550000"

# What the test types, page by page: (keys that move the focus there, text). Tab walks each
# page's focus sequence; Ctrl+Tab shows the next page and puts the focus on its first field.
PAGE1 = [
    (["Tab"], "Модель ветряной мельницы"),  # Title
    (["Tab"], "Действующая модель из дерева."),  # descr1
    (["Tab"], "Осмотреть модель."),  # descr2
    (["Tab", "Tab"], "ул. Школьная, 1"),  # techno stays empty; pubaddress
]
PAGE2 = [(["Tab"], "Иванов"), (["Tab"], "Иван")]  # from rind: indf, indi
PAGE3 = [
    (["ctrl+Tab"], "123456"),  # tchindex, the first stop of page 3
    (["Tab"], "Петрова"),  # tchf
    (["Tab"], "Мария"),  # tchi
    (["Tab"], "Ивановна"),  # tcho
    (["Tab"], "г. Энск, ул. Школьная, 1"),  # tchaddress
    (["Tab", "Tab", "Tab"], "учитель физики"),  # past tchphone and tchemail: tchjob
]
PAGE4 = [
    (["ctrl+Tab"], "Средняя школа № 1"),  # schname
    (["Tab"], "Сидоров Сидор Сидорович"),  # schdir
    (["Tab"], "654321"),  # schindex
    (["Tab"], "г. Энск, ул. Садовая, 2"),  # schaddress
    (["Tab", "Tab", "Tab"], IDENTIFIER),  # past schphone and schemail: ID
]

# Lines of the written file that show each page's input arrived in its field.
EXPECTED_LINES = [
    "#Электронный паспорт работы 550000",
    "Название работы:Модель ветряной мельницы",
    "Раздел3:TRUE",
    "Описание работы:Действующая модель из дерева.",
    "Индивидуальная:TRUE",
    "Фамилия автора:Иванов",
    "Должность педагога:учитель физики",
    "Почтовый индекс педагога:123456",
    "Почтовый адрес образовательного учреждения:г. Энск, ул. Садовая, 2",
]


def fill(program, steps):
    for keys, text in steps:
        for key in keys:
            control = program.move_focus(key)
        program.type(control, text)


def fill_passport(program, pyatspi):
    program.activate()
    fill(program, PAGE1)
    program.choose(pyatspi.ROLE_RADIO_BUTTON, "3. Техническое творчество")
    program.move_focus("ctrl+Tab")
    program.choose(pyatspi.ROLE_RADIO_BUTTON, "Индивидуальная")
    fill(program, PAGE2)
    fill(program, PAGE3)
    fill(program, PAGE4)


def check_file(path):
    if not path.is_file():
        raise xsession.Failure(f"{path.name} is not a file after the successful save")
    data = path.read_bytes()
    lines = data.split(b"\r\n")
    if not data.startswith(b"#v 1.0\r\n") or lines[-1] != b"" or len(lines) != 57:
        raise xsession.Failure(f"{path.name} is no 56-entry passport file: {data[:80]!r}...")
    for expected in EXPECTED_LINES:
        if expected.encode("cp1251") not in lines:
            raise xsession.Failure(f'{path.name} lacks the line "{expected}"')
    print(f"ok   {path.name} written: {len(data)} bytes")


def main():
    program_path = sys.argv[1]
    title = pathlib.Path(program_path).name.split(".")[0]
    title = title[:1] + title[1:].lower()
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        pyatspi = xsession.atspi()
        # First a folder, then the passport file, under the same name.
        target = pathlib.Path(work, f"{IDENTIFIER}.txt")
        target.mkdir()
        with xsession.Program(session, program_path, CAPTION, work) as program:
            fill_passport(program, pyatspi)
            save = program.control(pyatspi.ROLE_PUSH_BUTTON, SAVE_BUTTON)

            xsession.click_at(*xsession.center_of(save))
            box = program.expect_box(title, "File access denied.")
            if xsession.visible_windows(CHECK_CAPTION):
                raise xsession.Failure(f"the passport typed was refused: "
                                       f"{program.box_texts(CHECK_CAPTION)}")
            print(f'ok   box "{title}": "File access denied."')
            program.expect_running()
            if not target.is_dir() or any(target.iterdir()):
                raise xsession.Failure("the failed save touched the folder in its way")
            program.close_box(title, box)
            program.expect_running()

            target.rmdir()
            xsession.click_at(*xsession.center_of(save))
            box = program.expect_box(SUCCESS_CAPTION, SUCCESS_TEXT)
            print(f'ok   box "{SUCCESS_CAPTION}": "{SUCCESS_TEXT}"')
            check_file(target)
            program.close_box(SUCCESS_CAPTION, box)
            program.expect_running()
            print("ok   the program kept running throughout")

            program.activate()
            program.keyboard.press("alt+F4")
            code = program.process.wait(timeout=xsession.TIMEOUT)
            if code != 0:
                raise xsession.Failure(f"exit code {code} after closing the window")


if __name__ == "__main__":
    xsession.run(main)
