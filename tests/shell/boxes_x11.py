#!/usr/bin/python3
"""Every message box of the program takes the keyboard focus on a real X server with a window
manager, however the save was started, and gives it back to the control that had it.

    boxes_x11.py PASSPORT STARTUP_FAILURE
        (run it under tests/x11/with-x.sh [--wm NAME] and tests/e2e/run-accessible.sh)

PASSPORT is the program; STARTUP_FAILURE a program whose main window cannot be created. The save
is started by a click on the save button, by Space and by Enter held on it, and by Enter pressed
and released at once; each box is then closed with Enter, held as a person holds it.
"""

import os
import pathlib
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))
import desktop  # noqa: E402

desktop.skip_unless("xdotool", "xprop", modules=["pyatspi"])
import pyatspi  # noqa: E402

import passport_window as pw  # noqa: E402


def click_save(app):
    pw.click_control(app, pyatspi.ROLE_PUSH_BUTTON, pw.SAVE_BUTTON)


WAYS = [
    ("a click", click_save),
    ("Space", lambda app: desktop.press("space")),
    ("Enter held", lambda app: desktop.press("Return")),
    ("Enter tapped", lambda app: desktop.tap("Return")),
]


def expect_box_takes_the_focus(caption, what):
    box = desktop.wait_for_window(caption)
    desktop.wait_until(f"the box after {what} to take the focus",
                       lambda: desktop.input_focus() == box, timeout=5)
    desktop.press("Return")
    desktop.wait_until_gone(caption)


def save_each_way(app, window, caption, kind):
    for way, start_save in WAYS:
        what = f"{way} ({kind})"
        start_save(app)
        expect_box_takes_the_focus(caption, what)
        desktop.wait_until(f"the main window to have the focus back after {what}",
                           lambda: desktop.input_focus() == window, timeout=5)
        desktop.wait_for_focus(app, pyatspi.ROLE_PUSH_BUTTON, pw.SAVE_BUTTON)
        print(f"ok   {kind} box: takes the focus after {way}, gives it back to the save button")


def run(passport, startup_failure, work):
    name = pathlib.Path(passport).name.split(".")[0]
    title = name[:1] + name[1:].lower()
    process, app, window = pw.start(passport, work)
    try:
        # From the tab strip, Shift+Tab reaches the save button.
        desktop.press("shift+Tab")
        desktop.wait_for_focus(app, pyatspi.ROLE_PUSH_BUTTON, pw.SAVE_BUTTON)
        save_each_way(app, window, pw.REFUSAL_CAPTION, "refusal")

        # A folder where the file belongs fails the save with an I/O error.
        target = work / f"{pw.IDENTIFIER}.txt"
        target.mkdir()
        desktop.press("Tab")  # to the tab strip, where a passport starts
        pw.fill_passport(app)
        desktop.press("Tab")
        desktop.wait_for_focus(app, pyatspi.ROLE_PUSH_BUTTON, pw.SAVE_BUTTON)
        save_each_way(app, window, title, "I/O error")

        target.rmdir()
        save_each_way(app, window, pw.SUCCESS_CAPTION, "success")
        if not target.is_file():
            raise desktop.Failure("the passport was not saved")
    finally:
        process.kill()
        process.wait()

    failing = subprocess.Popen([startup_failure], cwd=work)
    try:
        expect_box_takes_the_focus("Application Error", "a failed start")
        code = failing.wait(timeout=10)
        if code != 1:
            raise desktop.Failure(f"exit code {code} after a failed start")
        print("ok   start-up error box: takes the focus, and the program ends with 1")
    finally:
        if failing.poll() is None:
            failing.kill()
            failing.wait()


if __name__ == "__main__":
    sys.exit(desktop.run_in_scratch(
        lambda work: run(os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2]), work)))
