#!/usr/bin/python3
"""A failed save, end to end, on a real X server.

A folder named 550000.txt stands in the working directory where the passport file belongs. A
complete passport is typed in with xdotool and the save button pressed: the program must report
"File access denied." under its application title and keep running. Once the folder is gone,
the same press must write the file and confirm it in the success box.

    failed_save.py PROGRAM     (run it under tests/x11/with-x.sh and run-accessible.sh)

The boxes are read through AT-SPI; the input is real key presses and clicks.
"""

import os
import pathlib
import subprocess
import sys
import tempfile
import time

import pyatspi

CAPTION = "Электронный паспорт работы "
SAVE_BUTTON = "Записать файл с электронным паспортом работы"
CHECK_CAPTION = "Ошибка: не заполнено одно из обязательных полей"
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"
SUCCESS_TEXT = "Электронный паспорт работы сохранен в файле 550000.txt"
IDENTIFIER = "550000"

# What the test types, page by page: (keys before, text). Tab walks each page's focus sequence;
# Ctrl+Tab shows the next page and puts the focus on its first field.
PAGE1 = [
    (["Tab"], "Модель ветряной мельницы"),  # Title
    (["Tab"], "Действующая модель из дерева."),  # descr1
    (["Tab"], "Осмотреть модель."),  # descr2
    (["Tab", "Tab"], "ул. Школьная, 1"),  # techno stays empty; pubaddress
]
PAGE2 = [(["Tab"], "Иванов"), (["Tab"], "Иван")]  # from rind: indf, indi
PAGE3 = [
    ([], "123456"),  # tchindex, the first stop of page 3
    (["Tab"], "Петрова"),  # tchf
    (["Tab"], "Мария"),  # tchi
    (["Tab"], "Ивановна"),  # tcho
    (["Tab"], "г. Энск, ул. Школьная, 1"),  # tchaddress
    (["Tab", "Tab", "Tab"], "учитель физики"),  # past tchphone and tchemail: tchjob
]
PAGE4 = [
    ([], "Средняя школа № 1"),  # schname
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


class Failure(Exception):
    pass


def wait_until(what, probe, timeout=20.0):
    """Polls probe until it gives something true; the limit only keeps a broken run from hanging."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def keys(*names):
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.1)


def type_text(text):
    xdotool("type", "--delay", "25", "--", text)
    time.sleep(0.1)


def x_windows(name):
    """The visible X windows whose name is exactly `name`."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
        capture_output=True,
        text=True,
    )
    return found.stdout.split()


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def control(app, role, name):
    for accessible in descendants(app):
        if accessible.getRole() == role and accessible.name == name:
            return accessible
    return None


def click(accessible):
    """A real click in the middle of a control, where AT-SPI says it is on the screen."""
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
    time.sleep(0.2)
    xdotool("click", "1")
    time.sleep(0.2)


def click_named(app, role, name):
    found = wait_until(f'"{name}"', lambda: control(app, role, name))
    click(found)
    return found


def box_texts(app, caption):
    """The texts of the program's box captioned `caption`, once it stands on the screen."""
    for accessible in descendants(app):
        if accessible.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and (
            accessible.name == caption
        ):
            return [a.name for a in descendants(accessible) if a.getRole() == pyatspi.ROLE_LABEL]
    return None


def expect_box(app, caption, text):
    window = wait_until(f'a box "{caption}"', lambda: x_windows(caption))[0]
    texts = wait_until(f'the texts of "{caption}"', lambda: box_texts(app, caption))
    if text not in texts:
        raise Failure(f'box "{caption}" says {texts}, not "{text}"')
    print(f'ok   box "{caption}": "{text}"')
    return window


def close_box(caption, window):
    xdotool("windowactivate", "--sync", window)
    keys("Return")
    wait_until(f'the box "{caption}" to close', lambda: not x_windows(caption))


def expect_running(program):
    if program.poll() is not None:
        raise Failure(f"the program ended with exit code {program.returncode}")


def fill_page(steps):
    for before, text in steps:
        keys(*before)
        type_text(text)


def fill_passport(app, window):
    xdotool("windowactivate", "--sync", window)
    fill_page(PAGE1)
    click_named(app, pyatspi.ROLE_RADIO_BUTTON, "3. Техническое творчество")
    keys("ctrl+Tab")
    click_named(app, pyatspi.ROLE_RADIO_BUTTON, "Индивидуальная")
    fill_page(PAGE2)
    keys("ctrl+Tab")
    fill_page(PAGE3)
    keys("ctrl+Tab")
    fill_page(PAGE4)


def check_file(path):
    if not path.is_file():
        raise Failure(f"{path.name} is not a file after the successful save")
    data = path.read_bytes()
    lines = data.split(b"\r\n")
    if not data.startswith(b"#v 1.0\r\n") or lines[-1] != b"" or len(lines) != 57:
        raise Failure(f"{path.name} is no 56-entry passport file: {data[:80]!r}...")
    for expected in EXPECTED_LINES:
        if expected.encode("cp1251") not in lines:
            raise Failure(f'{path.name} lacks the line "{expected}"')
    print(f"ok   {path.name} written: {len(data)} bytes")


def run(program_path, work):
    title = pathlib.Path(program_path).name.split(".")[0]
    title = title[:1] + title[1:].lower()
    # First a folder, then the passport file, under the same name.
    target = work / f"{IDENTIFIER}.txt"
    target.mkdir()

    # Touching the registry first starts the accessibility bus, which the program then finds.
    pyatspi.Registry.getDesktop(0).childCount
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([program_path], cwd=work, env=env)
    try:
        window = wait_until("the main window", lambda: x_windows(CAPTION), timeout=30)[0]
        app = wait_until("the program on the accessibility bus", lambda: application(program.pid))
        fill_passport(app, window)
        save = control(app, pyatspi.ROLE_PUSH_BUTTON, SAVE_BUTTON)

        click(save)
        if x_windows(CHECK_CAPTION):
            raise Failure(f"the passport typed was refused: {box_texts(app, CHECK_CAPTION)}")
        box = expect_box(app, title, "File access denied.")
        expect_running(program)
        if not target.is_dir() or any(target.iterdir()):
            raise Failure("the failed save touched the folder in its way")
        close_box(title, box)
        expect_running(program)

        target.rmdir()
        click(save)
        box = expect_box(app, SUCCESS_CAPTION, SUCCESS_TEXT)
        check_file(target)
        close_box(SUCCESS_CAPTION, box)
        expect_running(program)
        print("ok   the program kept running throughout")

        xdotool("windowactivate", "--sync", window)
        keys("alt+F4")
        code = program.wait(timeout=10)
        if code != 0:
            raise Failure(f"exit code {code} after closing the window")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PROGRAM", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as work:
        try:
            run(os.path.realpath(sys.argv[1]), pathlib.Path(work))
        except (Failure, subprocess.SubprocessError) as failure:
            print(f"FAIL {failure}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
