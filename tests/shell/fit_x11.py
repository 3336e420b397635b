#!/usr/bin/python3
"""The main window opens inside the screen on a real X server with a window manager: at its
stored frame where that fits, else moved and shrunk just enough, and the save button, reached by
the keyboard, is scrolled into view.

    fit_x11.py PASSPORT X,Y,WIDTH,HEIGHT
        (run it under tests/x11/with-x.sh --screen WxHxD and tests/e2e/run-accessible.sh)

The frame is given in the program's pixels; with QT_SCALE_FACTOR set, each may be off by a device
pixel of rounding.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))
import desktop  # noqa: E402

desktop.skip_unless("xdotool", "xprop", "xwininfo", "xdpyinfo", modules=["pyatspi"])
import pyatspi  # noqa: E402

import passport_window as pw  # noqa: E402


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def run(program, expected, work):
    scale = float(os.environ.get("QT_SCALE_FACTOR", "1"))
    slack = math.ceil(scale) if scale != int(scale) else 0
    screen = (0, 0, *desktop.screen_size())
    process, app, window = pw.start(program, work)
    try:
        wanted = [round(n * scale) for n in expected]
        frame = desktop.wait_until(
            f"the frame {wanted} within {slack} px",
            lambda: (lambda f: f if all(abs(a - b) <= slack for a, b in zip(f, wanted)) else None)(
                desktop.frame_geometry(window)))
        if not inside(frame, screen):
            raise desktop.Failure(f"the frame {frame} runs off the screen {screen}")
        print(f"ok   the window opens at {frame} on the screen {screen[2]}x{screen[3]}")

        # From the tab strip, Shift+Tab reaches the save button, which must then be in view.
        desktop.press("shift+Tab")
        button = desktop.wait_for_focus(app, pyatspi.ROLE_PUSH_BUTTON, pw.SAVE_BUTTON)
        # AT-SPI gives places in the program's pixels.
        place = desktop.wait_until(
            "the save button to be scrolled into view",
            lambda: (lambda e: e if inside(e, frame) else None)(
                [round(n * scale) for n in desktop.extents(button)]), timeout=5)
        print(f"ok   the save button is in view at {place}")
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    sys.exit(desktop.run_in_scratch(lambda work: run(
        os.path.realpath(sys.argv[1]), [int(n) for n in sys.argv[2].split(",")], work)))
