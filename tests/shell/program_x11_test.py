#!/usr/bin/python3
"""The program on a real X server with openbox: the window's outer frame, caption, decorations
and icon, and each way of closing it, which ends the program at once with exit code 0 and
writes nothing.

    program_x11_test.py PROGRAM LEFT TOP WIDTH HEIGHT     the designed outer frame
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

import xsession

CAPTION = "Электронный паспорт работы "


def output(*argv):
    return subprocess.run(argv, check=True, capture_output=True, text=True).stdout


def outer_geometry(window):
    """The frame's outer geometry: the client's, widened by the extents openbox reports."""
    extents = output("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    left, right, top, bottom = map(int, re.findall(r"\d+", extents.split("=", 1)[1]))
    info = output("xwininfo", "-id", window)

    def field(name):
        return int(re.search(rf"{name}:\s*(-?\d+)", info).group(1))

    return (field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
            field("Width") + left + right, field("Height") + top + bottom)


def menu_shown():
    """Whether openbox shows a menu: a mapped top-level window of the popup menu type."""
    for window in re.findall(r"^\s+(0x[0-9a-f]+)", output("xwininfo", "-root", "-children"), re.M):
        with contextlib.suppress(subprocess.CalledProcessError):
            if "IsViewable" in output("xwininfo", "-id", window) and "POPUP_MENU" in output(
                    "xprop", "-id", window, "_NET_WM_WINDOW_TYPE"):
                return True
    return False


class Run:
    """One run of the program in an empty folder, from the mapped window to its end."""

    def __init__(self, program, frame):
        self.work = tempfile.mkdtemp()
        self.process = subprocess.Popen([program], cwd=self.work)
        self.window = xsession.window_named(CAPTION)
        # Once openbox has framed it, the program fits its client area to the designed frame.
        try:
            xsession.wait_until(f"the outer frame {frame}",
                                lambda: outer_geometry(self.window) == frame, timeout=10)
        except xsession.Failure:
            raise xsession.Failure(f"outer frame {outer_geometry(self.window)}, expected {frame}")

    def expect_clean_exit(self, how):
        try:
            code = self.process.wait(timeout=xsession.TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise xsession.Failure(f"{how}: the program is still running") from None
        written = os.listdir(self.work)
        shutil.rmtree(self.work)
        if code != 0:
            raise xsession.Failure(f"{how}: exit code {code}")
        if written:
            raise xsession.Failure(f"{how}: files written: {written}")
        print(f"ok   closed by {how}: exit code 0")


def main():
    program = os.path.realpath(sys.argv[1])
    frame = tuple(int(value) for value in sys.argv[2:6])
    with xsession.XSession():
        keyboard = xsession.Keyboard()
        xsession.require("xprop", "xwininfo")

        # The window as it opens.
        run = Run(program, frame)
        name = output("xdotool", "getwindowname", run.window).rstrip("\n")
        if name != CAPTION:
            raise xsession.Failure(f"caption {name!r}, expected {CAPTION!r}")
        actions = output("xprop", "-id", run.window, "_NET_WM_ALLOWED_ACTIONS")
        for action in ["MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "CLOSE", "RESIZE"]:
            if f"_NET_WM_ACTION_{action}" not in actions:
                raise xsession.Failure(f"the window cannot {action}: {actions}")
        if "Icon (32 x 32)" not in output("xprop", "-id", run.window, "_NET_WM_ICON"):
            raise xsession.Failure("no 32x32 window icon")
        if re.search("ABOVE|MODAL", output("xprop", "-id", run.window, "_NET_WM_STATE")):
            raise xsession.Failure("not an ordinary window")
        print(f"ok   opens at {frame} with caption {name!r}")

        # Smaller than the controls, the window keeps working (it scrolls).
        output("xdotool", "windowsize", run.window, "400", "300")
        xsession.wait_until("the window to resize",
                            lambda: "Width: 400" in output("xwininfo", "-id", run.window))
        xsession.activate(run.window)
        keyboard.press("alt+F4")
        run.expect_clean_exit("Alt+F4 after resizing")

        # The close button at the right end of the title bar.
        run = Run(program, frame)
        left, top, width, _ = frame
        xsession.click_at(left + width - 10, top + 10)
        run.expect_clean_exit("the close button")

        # The window menu (Alt+Space), item Close.
        run = Run(program, frame)
        xsession.activate(run.window)
        keyboard.press("alt+space")
        xsession.wait_until("the window menu to open", menu_shown)
        keyboard.press("c")
        run.expect_clean_exit("the window menu")

        # Typing into the form first loses the input without a question.
        run = Run(program, frame)
        xsession.activate(run.window)
        keyboard.press("Tab")
        keyboard.type("550000")
        keyboard.press("alt+F4")
        run.expect_clean_exit("Alt+F4 with unsaved input")


if __name__ == "__main__":
    xsession.run(main)
