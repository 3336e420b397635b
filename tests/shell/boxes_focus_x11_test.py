#!/usr/bin/python3
"""Every message box of the program takes the keyboard focus on a real X server, under a window
manager with its own rules against focus stealing, however the save was started, and gives it
back to the control that had it.

    boxes_focus_x11_test.py PASSPORT STARTUP_FAILURE openbox|xfwm4|metacity

PASSPORT is the program; STARTUP_FAILURE a program whose main window cannot be created. The
program is started as from a launcher: the window manager focuses it as it maps, and nothing here
activates a window. A whole passport is typed, Tab reaches the save button and Enter is held as a
person holds it, until the box has mapped; then the save is started by a click, Space and Enter
pressed and released at once, for the success box, the I/O error box and the refusal. Each box
must hold the keyboard focus and be the window manager's active window before Enter, held as a
person holds it, closes it.
"""

import contextlib
import pathlib
import subprocess
import sys
import tempfile

import xsession

IDENTIFIER = "550000"


def title_of(program):
    """The application title, from the executable's name."""
    name = pathlib.Path(program).name.split(".")[0]
    return name[:1] + name[1:].lower()


def click_save(program):
    save = program.control(xsession.atspi().ROLE_PUSH_BUTTON, xsession.SAVE_BUTTON)
    xsession.click_at(*xsession.center_of(save))


def done_first(action):
    """A way of starting the save whose key or click is over before the box maps."""
    @contextlib.contextmanager
    def start(program):
        action(program)
        yield
    return start


# How a person starts the save with the focus on the save button: the box is waited for inside
# each. Enter is held until the box has mapped, as the window manager decides on its focus then;
# a click and Space press the button as they are released; Enter tapped is pressed and released
# at once, as xdotool does by itself.
WAYS = [
    ("Enter held", lambda program: program.keyboard.held("Return")),
    ("a click", done_first(click_save)),
    ("Space", done_first(lambda program: program.keyboard.press("space"))),
    ("Enter tapped", done_first(lambda _: xsession.output("xdotool", "key", "Return"))),
]


def close_box_by_keyboard(box, caption, what, keyboard):
    xsession.wait_for_focus(box, f'the box "{caption}" after {what} to take the focus')
    keyboard.press("Return")
    xsession.wait_until(f'Enter to close the box "{caption}"',
                        lambda: not xsession.visible_windows(caption))


def save_each_way(program, caption):
    pyatspi = xsession.atspi()
    for way, started in WAYS:
        with started(program):
            box = xsession.window_named(caption)
        close_box_by_keyboard(box, caption, way, program.keyboard)
        xsession.wait_for_focus(program.window, f'the main window after "{caption}" closed')
        xsession.wait_until(f'the focus back on the save button after "{caption}"',
                            lambda: (lambda f: f is not None and f.getRole() ==
                                     pyatspi.ROLE_PUSH_BUTTON)(program.focused()))
        print(f'ok   "{caption}" after {way}: takes the focus, gives it back to the save button')


def main():
    passport, startup_failure, wm = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work, xsession.XSession(wm=wm, dbus=True) as session:
        work = pathlib.Path(work)
        with xsession.Program(session, passport, xsession.CAPTION, work) as program:
            xsession.wait_for_focus(program.window, "the main window to be focused as it maps")
            # The focus starts on the tab strip, where a passport starts.
            xsession.fill_passport(program, IDENTIFIER)
            program.move_focus("Tab")
            save_each_way(program, xsession.SUCCESS_CAPTION)
            if not (work / f"{IDENTIFIER}.txt").is_file():
                raise xsession.Failure("the passport was not saved")

            # A folder where the file belongs fails the save with an I/O error.
            (work / f"{IDENTIFIER}.txt").unlink()
            (work / f"{IDENTIFIER}.txt").mkdir()
            save_each_way(program, title_of(passport))

            # Without an identifier the save is refused.
            program.move_focus("shift+Tab")  # the identifier, its text selected
            program.keyboard.press("BackSpace")
            xsession.wait_until("the identifier to be empty", lambda: not xsession.text_of(
                program.control(xsession.atspi().ROLE_TEXT, "Идентификатор работы")))
            program.move_focus("Tab")
            save_each_way(program, xsession.REFUSAL_CAPTION)
            program.expect_running()

        failing = subprocess.Popen([startup_failure], cwd=work)
        try:
            box = xsession.window_named("Application Error")
            close_box_by_keyboard(box, "Application Error", "a failed start", xsession.Keyboard())
            code = failing.wait(timeout=xsession.TIMEOUT)
            if code != 1:
                raise xsession.Failure(f"exit code {code} after a failed start")
            print("ok   the start-up error box takes the focus, and the program ends with 1")
        finally:
            if failing.poll() is None:
                failing.kill()
            failing.wait()


if __name__ == "__main__":
    xsession.run(main)
