#!/usr/bin/python3
"""A saved passport reopened from the command line, end to end, on a real X server.

The program is started as `passport 550123.txt` in the file's folder. Walking the window with Tab
and Ctrl+Tab, as a teacher would, every control that the focus reaches must show the file's
value as a screen reader reads it over AT-SPI; then the save button, pressed from the keyboard,
must write the same bytes again in place of the file. A broken file started the same way must
give its error box over the main window, and leave the form empty.

    reopen_passport_test.py PROGRAM PASSPORT    (PASSPORT: tests/form/x11/data/550123.txt)
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

import xsession

CAPTION = "Электронный паспорт работы "
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"
REFUSED_CAPTION = "Ошибка чтения электронного паспорта работы"

TEXT, RADIO, CHECK, BUTTON, TAB_STRIP = "text", "radio button", "check box", "push button", "tabs"
TOP_BAND = [(TEXT, "550123"), (BUTTON, "Записать файл с электронным паспортом работы")]

# Where the focus goes on each page of the passport, from the tab strip on: a field and its
# text, or a chosen button and its caption. Hidden controls take no focus, such as those of the
# individual author, since the work is collective.
PAGES = [
    [
        (TEXT, "Модель ветряной мельницы «Ветерок»"),
        (TEXT, "Действующая модель из дерева.\nКрылья вращаются от вентилятора."),
        (TEXT, "Поставить модель на стол\nи включить вентилятор.\n"),
        (TEXT, ""),
        (TEXT, "г. Тверь, ул. Советская, д. 5"),
        (TEXT, "veterok@example.ru"),
        (TEXT, "+7 (4822) 12-34-56"),
        (RADIO, "Раздел фестиваля: 3. Техническое творчество"),
        (CHECK, "Раздел фестиваля: 8. В помощь учителю"),
    ],
    [(RADIO, "Тип работы: Коллективная"), (TEXT, "Юные техники"),
     (TEXT, "Кружок судомоделирования")]
    + [
        (TEXT, text)
        for text in "Смирнова Анна 8Б Кузнецов Орлова Денис Мария 8В 9А "
        "Попов Олег 7Б Волкова Ева 6А Зайцев Иван 10".split()
    ],
    [
        (TEXT, "170100"),
        (TEXT, "Соколова"),
        (TEXT, "Елена"),
        (TEXT, "Викторовна"),
        (TEXT, "г. Тверь, ул. Лесная, д. 2, кв. 14"),
        (TEXT, "8-4822-55-66-77"),
        (TEXT, "sokolova@example.ru"),
        (TEXT, "педагог дополнительного образования"),
    ],
    [
        (TEXT, "МОУ «Средняя школа № 1»"),
        (TEXT, "Иванов Иван Иванович"),
        (TEXT, "170000"),
        (TEXT, "г. Тверь, пр. Ленина, д. 1"),
        (TEXT, ""),
        (TEXT, "school1@example.ru"),
    ],
]


def shown_as(control):
    """What a screen reader says of a control: its kind and its text, or its caption. A radio
    button or check box counts only while it is chosen."""
    pyatspi = xsession.atspi()
    role = control.getRole()
    if role == pyatspi.ROLE_TEXT:
        return TEXT, xsession.text_of(control)
    # The page control reports the focus of its tab strip as its own.
    if role == pyatspi.ROLE_PAGE_TAB_LIST or xsession.find(control, lambda a: a.getRole(
            ) == pyatspi.ROLE_PAGE_TAB_LIST and xsession.has_state(a, pyatspi.STATE_FOCUSED)):
        return TAB_STRIP, ""
    if role in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX) and not xsession.has_state(
            control, pyatspi.STATE_CHECKED):
        return control.getRoleName() + " (not chosen)", control.name
    return control.getRoleName(), control.name


def step(program, key, expected):
    """Presses a key that moves the focus, and checks the control that it reaches."""
    control = program.move_focus(key)
    if shown_as(control) != expected:
        raise xsession.Failure(f"{key} reached {shown_as(control)}, not {expected}")


def close(program):
    program.activate()
    program.keyboard.press("alt+F4")
    code = program.process.wait(timeout=xsession.TIMEOUT)
    if code != 0:
        raise xsession.Failure(f"exit code {code} after closing the window")


def reopen_and_save(session, program_path, work, passport):
    target = work / passport.name
    shutil.copyfile(passport, target)
    original = target.read_bytes()
    inode = target.stat().st_ino

    with xsession.Program(session, program_path, CAPTION, work, [target.name]) as program:
        program.activate()
        xsession.wait_until("the focus on the tab strip",
                            lambda: shown_as(program.focused()) == (TAB_STRIP, ""))
        for number, page in enumerate(PAGES, 1):
            if number > 1:
                program.keyboard.press("ctrl+Tab")
            for expected in page + TOP_BAND:
                step(program, "Tab", expected)
            print(f"ok   page {number}: {len(page)} controls show the file's values")
            if number < len(PAGES):
                step(program, "Tab", (TAB_STRIP, ""))

        program.keyboard.press("Return")  # on the save button
        box = xsession.window_named(SUCCESS_CAPTION)
        if target.stat().st_ino == inode:
            raise xsession.Failure(f"{target.name} was not replaced")
        if target.read_bytes() != original:
            raise xsession.Failure(f"{target.name} saved again differs from the file opened")
        print(f"ok   {target.name} saved again: the same {len(original)} bytes")
        program.close_box(SUCCESS_CAPTION, box)
        close(program)


def transient_for(window):
    out = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True,
                         text=True, check=True).stdout
    return int(out.split()[-1], 16) if "window id" in out else None


def refuse_broken(session, program_path, work):
    broken = work / "550124.txt"
    broken.write_bytes(b"#v 1.0\r\n")
    with xsession.Program(session, program_path, CAPTION, work, [broken.name]) as program:
        box = xsession.window_named(REFUSED_CAPTION)
        if transient_for(box) != int(program.window):
            raise xsession.Failure("the error box does not stand over the main window")
        print("ok   the error box of a broken file stands over the main window")
        program.close_box(REFUSED_CAPTION, box)
        xsession.wait_until("the focus back on the tab strip",
                            lambda: shown_as(program.focused()) == (TAB_STRIP, ""))
        step(program, "Tab", (TEXT, ""))  # the title, still empty
        print("ok   the form stayed empty")
        close(program)


def main():
    program_path, passport = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        reopen_and_save(session, program_path, pathlib.Path(work), passport)
        refuse_broken(session, program_path, pathlib.Path(work))


if __name__ == "__main__":
    xsession.run(main)
