#!/usr/bin/python3
"""The program's message boxes are wide enough for their captions under a window manager
(openbox, xfwm4, metacity), each in its own title font: the title bar of each box shows the whole
caption, pixel for pixel as the same window manager draws it on a window that is wide enough
beyond doubt.

    box_captions_x11_test.py PASSPORT PASSPORT_FILE openbox|xfwm4|metacity

PASSPORT_FILE is a complete passport, opened from the command line so that the save succeeds.
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import xsession

MISSING = "551111.txt"
OPEN_ERROR_CAPTION = "Ошибка открытия электронного паспорта работы"


def frame_top(window):
    extents = xsession.output("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    values = [int(n) for n in re.findall(r"\d+", extents.split("=", 1)[-1])]
    return values[2] if len(values) == 4 else None


def title_bar(window):
    """The pixels of the window's title bar as rows of (r, g, b), from the screen."""
    x, y, width, _ = xsession.outer_geometry(window)
    height = frame_top(window)
    raw = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    return [pixels[row * width:(row + 1) * width] for row in range(height)]


def differs(a, b):
    return sum(abs(p - q) for p, q in zip(a, b)) > 48


def caption_ink(bar):
    """The caption's pixels in a title bar where it stands whole: the widest run of columns that
    differ from their rows' background, with gaps no wider than a blank. Gives the pixels that
    differ, as (column, row, colour) from the run's left edge, or None while there is none."""
    backgrounds = [max(set(row), key=row.count) for row in bar]
    ink = [any(differs(row[x], back) for row, back in zip(bar, backgrounds))
           for x in range(len(bar[0]))]
    runs, start, gap = [], None, 0
    for x, inked in enumerate(ink + [False] * 9):
        if inked:
            start = x if start is None else start
            gap = 0
        elif start is not None:
            gap += 1
            if gap > 8:
                runs.append((start, x - gap + 1))
                start = None
    if not runs:
        return None
    left, right = max(runs, key=lambda run: run[1] - run[0])
    return [(x - left, y, bar[y][x]) for y in range(len(bar)) for x in range(left, right)
            if differs(bar[y][x], backgrounds[y])]


def shows(bar, caption):
    """Whether the title bar holds the caption's pixels somewhere, whole."""
    width = max(x for x, _, _ in caption) + 1
    for dy in range(-3, 4):
        for left in range(0, len(bar[0]) - width + 1):
            if all(0 <= y + dy < len(bar) and not differs(bar[y + dy][left + x], colour)
                   for x, y, colour in caption):
                return True
    return False


def drawn_whole(caption):
    """The caption's pixels as the window manager draws it on an active window far wider than
    the caption."""
    reference = subprocess.Popen(["xmessage", "-geometry", "1200x40+0+900", "-title",
                                  "reference", "x"], stderr=subprocess.DEVNULL)
    try:
        window = xsession.window_named("reference")
        subprocess.run(["xprop", "-id", window, "-f", "_NET_WM_NAME", "8u", "-set",
                        "_NET_WM_NAME", caption], check=True)
        xsession.activate(window)
        xsession.wait_for_focus(window, "the reference window to take the focus")

        def drawn():
            # Read twice alike, so that the window manager has finished drawing it.
            first = caption_ink(title_bar(window))
            return first if first and first == caption_ink(title_bar(window)) else None

        return xsession.wait_until(f'the caption "{caption}" drawn whole', drawn)
    finally:
        reference.terminate()
        reference.wait()


def check_box(program, caption, whole, start=None):
    """Starts what shows the box (nothing for a box that stands already), waits until the box has
    the focus, checks its title bar, and closes the box."""
    if start:
        start()
    box = xsession.window_named(caption)
    xsession.wait_for_focus(box, f'the box "{caption}" to take the focus')
    width = xsession.outer_geometry(box)[2]
    try:
        xsession.wait_until(f'the box "{caption}" to show its whole caption',
                            lambda: shows(title_bar(box), whole), timeout=10)
    except xsession.Failure:
        raise xsession.Failure(f'the box "{caption}", {width} px wide, cuts its caption') from None
    print(f'ok   "{caption}": {width} px wide, the caption whole')
    program.close_box(caption, box)


def main():
    passport, passport_file, wm = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as work, \
            xsession.XSession(wm=wm, dbus=True) as session:
        xsession.require("xmessage", "xprop", "import")
        pyatspi = xsession.atspi()
        whole = {caption: drawn_whole(caption) for caption in
                 [xsession.SUCCESS_CAPTION, xsession.REFUSAL_CAPTION, OPEN_ERROR_CAPTION]}
        shutil.copy(passport_file, work)
        with xsession.Program(session, passport, xsession.CAPTION, work,
                              args=[pathlib.Path(passport_file).name]) as program:
            program.activate()
            save = program.move_focus("shift+Tab")
            check_box(program, xsession.SUCCESS_CAPTION, whole[xsession.SUCCESS_CAPTION],
                      lambda: program.keyboard.press("space"))
            # The identifier rubbed out: the shortest refusal there is.
            identifier = program.move_focus("shift+Tab")
            program.keyboard.press("ctrl+a", "BackSpace")
            xsession.wait_until("the identifier to be empty",
                                lambda: xsession.text_of(identifier) == "")
            program.move_focus("Tab")
            check_box(program, xsession.REFUSAL_CAPTION, whole[xsession.REFUSAL_CAPTION],
                      lambda: program.keyboard.press("space"))
            if save.getRole() != pyatspi.ROLE_PUSH_BUTTON:
                raise xsession.Failure(f"Shift+Tab reached {xsession.describe(save)}")

        # A file that is not there: the box stands as the window opens.
        with xsession.Program(session, passport, xsession.CAPTION, work,
                              args=[MISSING]) as program:
            check_box(program, OPEN_ERROR_CAPTION, whole[OPEN_ERROR_CAPTION])


if __name__ == "__main__":
    xsession.run(main)
