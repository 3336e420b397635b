#!/usr/bin/python3
"""The main window is whole at start under a window manager whose frame may be thicker than the
design allowed for, on a 1280 x 1024 screen: its client area holds at least the designed client
size, so the save button lies wholly inside it and the window shows no scroll bar. The frame keeps
the designed outer size where that leaves room enough; else it grows just enough, at the designed
position.

    window_whole_x11_test.py PASSPORT WM LEFT,TOP,WIDTH,HEIGHT CLIENT_WIDTH,CLIENT_HEIGHT
"""

import re
import sys
import tempfile

import xsession


def frame_extents(window):
    """left, right, top, bottom of the window manager's frame, once it has framed the window."""
    extents = xsession.output("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    values = re.findall(r"\d+", extents.split("=", 1)[-1])
    return tuple(map(int, values)) if len(values) == 4 else None


def client_geometry(window):
    info = xsession.output("xwininfo", "-id", window)

    def field(name):
        return int(re.search(rf"{name}:\s*(-?\d+)", info).group(1))

    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"))


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def main():
    passport, wm = sys.argv[1], sys.argv[2]
    left, top, width, height = (int(n) for n in sys.argv[3].split(","))
    client_width, client_height = (int(n) for n in sys.argv[4].split(","))
    with tempfile.TemporaryDirectory() as work, \
            xsession.XSession(wm=wm, dbus=True, screen="1280x1024x24") as session:
        xsession.require("xprop", "xwininfo")
        pyatspi = xsession.atspi()
        with xsession.Program(session, passport, xsession.CAPTION, work) as program:
            l, r, t, b = xsession.wait_until("the window manager's frame",
                                             lambda: frame_extents(program.window))
            expected = (left, top, max(width, client_width + l + r),
                        max(height, client_height + t + b))
            try:
                xsession.wait_until(f"the outer frame {expected}",
                                    lambda: xsession.outer_geometry(program.window) == expected)
            except xsession.Failure:
                actual = xsession.outer_geometry(program.window)
                raise xsession.Failure(f"the outer frame is {actual}, not {expected}, with "
                                       f"{wm}'s frame {l, r, t, b}") from None
            client = client_geometry(program.window)
            print(f"ok   {wm}'s frame (left, right, top, bottom) {l, r, t, b}: the window opens "
                  f"at {expected}, its client area {client[2]} x {client[3]}")

            button = program.control(pyatspi.ROLE_PUSH_BUTTON, xsession.SAVE_BUTTON)
            place = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if not inside(place, client):
                raise xsession.Failure(f"the save button at {tuple(place)} is not wholly inside "
                                       f"the client area {client}")
            print(f"ok   the save button at {tuple(place)} lies wholly inside the client area")

            # The window's own scroll bars stand beside its contents; the memos' lie within them.
            # The program hides them once it has taken in the frame that it asked for.
            def scroll_bars():
                return [bar for child in program.frame if child is not None
                        for bar in [child, *child] if bar is not None
                        and bar.getRole() == pyatspi.ROLE_SCROLL_BAR
                        and xsession.has_state(bar, pyatspi.STATE_SHOWING)]

            try:
                xsession.wait_until("the window to show no scroll bar", lambda: not scroll_bars())
            except xsession.Failure:
                raise xsession.Failure(f"the window shows {len(scroll_bars())} scroll bar(s)") \
                    from None
            print("ok   the window shows no scroll bar")


if __name__ == "__main__":
    xsession.run(main)
