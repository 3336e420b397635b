#!/usr/bin/python3
"""The main window opens inside the screen on a real X server with openbox: at its designed
frame where that fits, else moved and shrunk just enough, and the save button, reached by the
keyboard, is scrolled into view.

    window_fits_x11_test.py PASSPORT WIDTHxHEIGHT SCALE X,Y,WIDTH,HEIGHT

The screen is WIDTH by HEIGHT device pixels, and the program runs with QT_SCALE_FACTOR=SCALE. The
frame is where the window must open, in the program's pixels; at a fractional scale each figure
may be off by a device pixel of rounding.
"""

import math
import os
import sys
import tempfile

import xsession


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def main():
    passport, screen, scale = sys.argv[1], sys.argv[2], float(sys.argv[3])
    expected = [int(n) for n in sys.argv[4].split(",")]
    width, height = (int(n) for n in screen.split("x"))
    slack = math.ceil(scale) if scale != int(scale) else 0
    os.environ["QT_SCALE_FACTOR"] = sys.argv[3]
    with tempfile.TemporaryDirectory() as work, \
            xsession.XSession(dbus=True, screen=f"{screen}x24") as session:
        xsession.require("xprop", "xwininfo")
        pyatspi = xsession.atspi()
        with xsession.Program(session, passport, xsession.CAPTION, work) as program:
            wanted = [round(n * scale) for n in expected]

            def fitted():
                frame = xsession.outer_geometry(program.window)
                return frame if all(abs(a - b) <= slack for a, b in zip(frame, wanted)) else None

            try:
                frame = xsession.wait_until(f"the frame {wanted} within {slack} px", fitted)
            except xsession.Failure:
                raise xsession.Failure(f"the frame is {xsession.outer_geometry(program.window)}, "
                                       f"not {wanted}") from None
            if not inside(frame, (0, 0, width, height)):
                raise xsession.Failure(f"the frame {frame} runs off the screen {screen}")
            print(f"ok   the window opens at {frame} on the screen {screen}")

            # From the tab strip, Shift+Tab reaches the save button, which must then be in view.
            program.activate()
            button = program.move_focus("shift+Tab")
            if button.getRole() != pyatspi.ROLE_PUSH_BUTTON:
                raise xsession.Failure(f"Shift+Tab reached {xsession.describe(button)}")

            def in_view():
                # AT-SPI gives places in the program's pixels.
                place = [round(n * scale) for n in
                         button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)]
                return place if inside(place, frame) else None

            place = xsession.wait_until("the save button to be scrolled into view", in_view)
            print(f"ok   the save button is in view at {place}")


if __name__ == "__main__":
    xsession.run(main)
