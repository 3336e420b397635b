#!/usr/bin/python3
"""A saved passport reopened from the command line, end to end, on a real X server.

The program is started as `passport 550123.txt` in the file's folder. Walking the window with Tab
and Ctrl+Tab, as a teacher would, every field that the focus reaches must show the file's value
as a screen reader reads it over AT-SPI; then the save button, pressed from the keyboard, must
write the same bytes again in place of the file. A broken file started the same way must give
its error box over the window, and leave the form empty.

    reopen_passport.py PROGRAM PASSPORT   (run it under tests/x11/with-x.sh and run-accessible.sh)

Keys are pressed as a person does: key down, about 80 ms, key up.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

CAPTION = "Электронный паспорт работы "
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"
REFUSED_CAPTION = "Ошибка чтения электронного паспорта работы"

TEXT, RADIO, CHECK, BUTTON = (
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_PUSH_BUTTON,
)
TOP_BAND = [(TEXT, "550123"), (BUTTON, "Записать файл с электронным паспортом работы")]

# Where the focus goes on each page of tests/form/x11/data/550123.txt, from the tab strip on: a
# field and its text, or a chosen button and its caption. Hidden controls take no focus, such as
# the individual author's, since the work is collective.
PAGES = [
    [
        (TEXT, "Модель ветряной мельницы «Ветерок»"),
        (TEXT, "Действующая модель из дерева.\nКрылья вращаются от вентилятора."),
        (TEXT, "Поставить модель на стол\nи включить вентилятор.\n"),
        (TEXT, ""),
        (TEXT, "г. Тверь, ул. Советская, д. 5"),
        (TEXT, "veterok@example.ru"),
        (TEXT, "+7 (4822) 12-34-56"),
        (RADIO, "3. Техническое творчество"),
        (CHECK, "8. В помощь учителю"),
    ],
    [(RADIO, "Коллективная"), (TEXT, "Юные техники"), (TEXT, "Кружок судомоделирования")]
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


class Failure(Exception):
    pass


def wait_until(what, probe, timeout=20.0):
    """Polls probe until it gives something true; the limit only keeps a broken run from hanging."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except Exception:  # the accessible tree may change under us
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def press(key):
    """One key or chord, held for about 80 ms as a finger holds it."""
    subprocess.run(["xdotool", "keydown", key], check=True)
    time.sleep(0.08)
    subprocess.run(["xdotool", "keyup", key], check=True)


def x_windows(name):
    """The visible X windows whose name is exactly `name`."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], capture_output=True, text=True
    )
    return found.stdout.split()


def transient_for(window):
    out = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True, text=True)
    return int(out.stdout.split()[-1], 16) if "window id" in out.stdout else None


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def frame_of(app, caption):
    for child in app:
        if child is not None and child.name == caption:
            return child
    return None


def focused(frame):
    return pyatspi.findDescendant(
        frame, lambda node: node.getState().contains(pyatspi.STATE_FOCUSED), breadth_first=True
    )


def shown_as(node):
    """What a screen reader says of a control: its role and its text, or its caption."""
    if node is None:
        return None
    role = node.getRole()
    if role == TEXT:
        text = node.queryText()
        return role, text.getText(0, text.characterCount)
    return role, node.name


def chosen(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def expect_focus(frame, expected):
    """Waits until the focus is on a control shown as `expected`, chosen if it is a button."""
    role, value = expected

    def there():
        node = focused(frame)
        if shown_as(node) == expected and (role not in (RADIO, CHECK) or chosen(node)):
            return node
        return None

    try:
        wait_until(f"{expected}", there, timeout=10)
    except Failure:
        raise Failure(f"the focus is on {shown_as(focused(frame))}, not on {expected}")


def tab_strip_focused(frame):
    return pyatspi.findDescendant(
        frame,
        lambda node: node.getRole() == pyatspi.ROLE_PAGE_TAB_LIST
        and node.getState().contains(pyatspi.STATE_FOCUSED),
    )


def start(program, work, name):
    # Touching the registry first starts the accessibility bus, which the program then finds.
    pyatspi.Registry.getDesktop(0).childCount
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    return subprocess.Popen([program, name], cwd=work, env=env)


def main_window(program):
    window = wait_until("the main window", lambda: x_windows(CAPTION), timeout=30)[0]
    app = wait_until("the program on the accessibility bus", lambda: application(program.pid))
    frame = wait_until("its window on the accessibility bus", lambda: frame_of(app, CAPTION))
    return window, app, frame


def close(program, window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
    press("alt+F4")
    code = program.wait(timeout=10)
    if code != 0:
        raise Failure(f"exit code {code} after closing the window")


def stop(program):
    if program.poll() is None:
        program.kill()
        program.wait()


def reopen_and_save(program_path, work, passport):
    target = work / passport.name
    shutil.copyfile(passport, target)
    original = target.read_bytes()
    inode = target.stat().st_ino

    program = start(program_path, work, target.name)
    try:
        window, app, frame = main_window(program)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        wait_until("the focus on the tab strip", lambda: tab_strip_focused(frame))
        for number, page in enumerate(PAGES, 1):
            if number > 1:
                press("ctrl+Tab")
            for step in page + TOP_BAND:
                press("Tab")
                expect_focus(frame, step)
            print(f"ok   page {number}: {len(page)} controls show the file's values")
            if number < len(PAGES):
                press("Tab")
                wait_until("the focus back on the tab strip", lambda: tab_strip_focused(frame))

        press("Return")  # on the save button
        box = wait_until("the success box", lambda: x_windows(SUCCESS_CAPTION))[0]
        if target.stat().st_ino == inode:
            raise Failure(f"{target.name} was not replaced")
        if target.read_bytes() != original:
            raise Failure(f"{target.name} saved again differs from the file opened")
        print(f"ok   {target.name} saved again: the same {len(original)} bytes")
        subprocess.run(["xdotool", "windowactivate", "--sync", box], check=True)
        press("Return")
        wait_until("the success box to close", lambda: not x_windows(SUCCESS_CAPTION))
        close(program, window)
    finally:
        stop(program)


def refuse_broken(program_path, work):
    broken = work / "550124.txt"
    broken.write_bytes(b"#v 1.0\r\n")
    program = start(program_path, work, broken.name)
    try:
        window, app, frame = main_window(program)
        box = wait_until("the error box", lambda: x_windows(REFUSED_CAPTION))[0]
        if transient_for(box) != int(window):
            raise Failure("the error box does not stand over the main window")
        print("ok   the error box of a broken file stands over the main window")
        subprocess.run(["xdotool", "windowactivate", "--sync", box], check=True)
        press("Return")
        wait_until("the error box to close", lambda: not x_windows(REFUSED_CAPTION))
        wait_until("the focus back on the tab strip", lambda: tab_strip_focused(frame))
        press("Tab")
        expect_focus(frame, (TEXT, ""))  # the title, still empty
        print("ok   the form stayed empty")
        close(program, window)
    finally:
        stop(program)


def main():
    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} PROGRAM PASSPORT", file=sys.stderr)
        return 2
    program, passport = os.path.realpath(sys.argv[1]), pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        try:
            reopen_and_save(program, pathlib.Path(work), passport)
            refuse_broken(program, pathlib.Path(work))
        except (Failure, subprocess.SubprocessError) as failure:
            print(f"FAIL {failure}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
