#!/usr/bin/python3
"""The radio buttons, the check box and the panels on a real X server: a click inside a button's
stored width but right of its caption chooses it, and the panels of page 2 show their raised
bevel on all four sides, in the window's colour, in the individual and the collective state.

    page-controls.py PASSPORT   (run it under tests/x11/with-x.sh and tests/e2e/run-accessible.sh)
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "x11"))
import desktop  # noqa: E402

desktop.skip_unless("xdotool", "import", "convert", modules=["pyatspi"])
import pyatspi  # noqa: E402

import passport_window as pw  # noqa: E402

# Caption, role, stored width, and the key that shows its page.
BUTTONS = [
    ("1. Научно-исследовательские работы", pyatspi.ROLE_RADIO_BUTTON, 217, None),
    ("3. Техническое творчество", pyatspi.ROLE_RADIO_BUTTON, 201, None),
    ("7. Краеведение", pyatspi.ROLE_RADIO_BUTTON, 113, None),
    ("8. В помощь учителю", pyatspi.ROLE_CHECK_BOX, 161, None),
    ("Индивидуальная", pyatspi.ROLE_RADIO_BUTTON, 113, "ctrl+Tab"),
    ("Коллективная", pyatspi.ROLE_RADIO_BUTTON, 113, None),
]

# Each panel by a field inside it: the field's place in the panel, and the panel's size.
PANELS = {
    "Индивидуальная": ("Автор: Фамилия", (72, 32), (657, 73)),
    "Коллективная": ("Название коллектива", (8, 48), (657, 353)),
}


def click_right_of_captions(app):
    for caption, role, width, key in BUTTONS:
        if key:
            desktop.press(key)
        button = desktop.wait_for(app, role, caption)
        x, y, w, h = desktop.extents(button)
        if w != width:
            raise desktop.Failure(f'"{caption}" is {w} wide, not {width}')
        desktop.click(x + w - 3, y + h // 2)
        desktop.wait_until(f'a click right of "{caption}" to choose it',
                           lambda: desktop.is_checked(button), timeout=5)
        print(f'ok   a click at {w - 3} of its {w} px, right of the caption, chooses "{caption}"')


def check_panel(app, chosen, window_colour, shot):
    name, (left, top), (width, height) = PANELS[chosen]
    fx, fy, _, _ = desktop.extents(desktop.wait_for(app, pyatspi.ROLE_TEXT, name))
    x0, y0 = fx - left, fy - top
    x1, y1 = x0 + width - 1, y0 + height - 1
    mx = x0 + width // 2
    sides = {
        "top": [(mx, y0), (mx, y0 + 1)],
        "left": [(x0, y0 + 20), (x0 + 1, y0 + 20)],
        "bottom": [(mx, y1), (mx, y1 - 1)],
        "right": [(x1, y0 + 20), (x1 - 1, y0 + 20)],
    }
    points = [p for pair in sides.values() for p in pair]

    def painted():
        # The panel is painted once its face, just inside each edge, shows the window's colour.
        desktop.screenshot(shot)
        colours = desktop.pixels(shot, points)
        return colours if all(c == window_colour for c in colours[1::2]) else None

    colours = desktop.wait_until(f"the {chosen} panel's face in the window's colour "
                                 f"{window_colour}", painted, timeout=10)
    for index, side in enumerate(sides):
        edge, face = colours[2 * index], colours[2 * index + 1]
        if edge == face:
            raise desktop.Failure(f"{chosen}: no bevel on the {side} side ({edge})")
    print(f"ok   {chosen}: the panel in the window's colour {window_colour}, its bevel on all "
          "four sides")


def run(program, work):
    process, app, window = pw.start(program, work)
    try:
        click_right_of_captions(app)
        # The window's colour, between the banner and the identifier's label.
        wx, wy, _, _ = desktop.extents(desktop.wait_for(app, pyatspi.ROLE_TEXT,
                                                        "Идентификатор работы:"))
        shot = str(work / "page2.png")
        desktop.screenshot(shot)
        window_colour = desktop.pixels(shot, [(wx - 300, wy + 5)])[0]
        check_panel(app, "Коллективная", window_colour, shot)
        pw.choose(app, "Индивидуальная")
        check_panel(app, "Индивидуальная", window_colour, shot)
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    sys.exit(desktop.run_in_scratch(lambda work: run(os.path.realpath(sys.argv[1]), work)))
