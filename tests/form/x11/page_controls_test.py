#!/usr/bin/python3
"""The radio buttons, the check box and the panels on a real X server: a click inside a button's
designed width but right of its caption chooses it, and the panels of page 2 show their raised
bevel on all four sides, in the window's colour, in the collective and the individual state.

    page_controls_test.py PASSPORT

Set SHOTS_DIR to keep the screenshots of page 2 in each state there.
"""

import os
import sys
import tempfile

import xsession


def extents(accessible):
    return tuple(accessible.queryComponent().getExtents(xsession.atspi().DESKTOP_COORDS))


def pixels(path, points):
    """The colours ("#RRGGBB") of a screenshot at the given (x, y) points."""
    args = []
    for x, y in points:
        args += ["(", path, "-crop", f"1x1+{x}+{y}", "+repage", ")"]
    out = xsession.output("convert", *args, "-append", "-depth", "8", "txt:-")
    return [line.split()[2] for line in out.splitlines() if not line.startswith("#")]


def click_right_of_captions(program):
    pyatspi = xsession.atspi()
    # Caption, role, designed width, and the key that shows its page first.
    buttons = [
        ("Раздел фестиваля: 1. Научно-исследовательские работы", pyatspi.ROLE_RADIO_BUTTON, 217,
         None),
        ("Раздел фестиваля: 3. Техническое творчество", pyatspi.ROLE_RADIO_BUTTON, 201, None),
        ("Раздел фестиваля: 7. Краеведение", pyatspi.ROLE_RADIO_BUTTON, 113, None),
        ("Раздел фестиваля: 8. В помощь учителю", pyatspi.ROLE_CHECK_BOX, 161, None),
        ("Тип работы: Индивидуальная", pyatspi.ROLE_RADIO_BUTTON, 113, "ctrl+Tab"),
        ("Тип работы: Коллективная", pyatspi.ROLE_RADIO_BUTTON, 113, None),
    ]
    for caption, role, width, key in buttons:
        if key:
            program.keyboard.press(key)
        button = program.control(role, caption)
        x, y, w, h = extents(button)
        if w != width:
            raise xsession.Failure(f'"{caption}" is {w} wide, not {width}')
        xsession.click_at(x + w - 3, y + h // 2)
        xsession.wait_until(f'a click right of "{caption}" to choose it',
                            lambda: xsession.has_state(button, pyatspi.STATE_CHECKED))
        print(f'ok   a click at {w - 3} of its {w} px, right of the caption, chooses "{caption}"')


# Each panel by a field inside it: the field's place in the panel, and the panel's size.
PANELS = {
    "Тип работы: Индивидуальная": ("Автор: Фамилия", (72, 32), (657, 73)),
    "Тип работы: Коллективная": ("Название коллектива", (8, 48), (657, 353)),
}


def check_panel(program, chosen, window_colour, shot):
    name, (left, top), (width, height) = PANELS[chosen]
    fx, fy, _, _ = extents(program.control(xsession.atspi().ROLE_TEXT, name))
    x0, y0 = fx - left, fy - top
    x1, y1 = x0 + width - 1, y0 + height - 1
    mx = x0 + width // 2
    # An edge pixel and the face just inside it, on each side.
    sides = {
        "top": [(mx, y0), (mx, y0 + 1)],
        "left": [(x0, y0 + 20), (x0 + 1, y0 + 20)],
        "bottom": [(mx, y1), (mx, y1 - 1)],
        "right": [(x1, y0 + 20), (x1 - 1, y0 + 20)],
    }
    points = [p for pair in sides.values() for p in pair]

    def painted():
        # The panel is painted once its face, just inside each edge, shows the window's colour.
        xsession.screenshot(shot)
        colours = pixels(shot, points)
        return colours if all(c == window_colour for c in colours[1::2]) else None

    colours = xsession.wait_until(f"the {chosen} panel's face in the window's colour "
                                  f"{window_colour}", painted)
    for index, side in enumerate(sides):
        edge, face = colours[2 * index], colours[2 * index + 1]
        if edge == face:
            raise xsession.Failure(f"{chosen}: no bevel on the {side} side ({edge})")
    print(f"ok   {chosen}: the panel in the window's colour {window_colour}, its bevel on all "
          "four sides")


def main():
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        xsession.require("convert")
        shots = os.environ.get("SHOTS_DIR", work)
        with xsession.Program(session, sys.argv[1], xsession.CAPTION, work) as program:
            program.activate()
            click_right_of_captions(program)
            # The window's colour, between the banner and the identifier's label.
            wx, wy, _, _ = extents(program.control(xsession.atspi().ROLE_TEXT,
                                                   "Идентификатор работы"))
            shot = os.path.join(work, "window.png")
            xsession.screenshot(shot)
            window_colour = pixels(shot, [(wx - 300, wy + 5)])[0]
            check_panel(program, "Тип работы: Коллективная", window_colour,
                        os.path.join(shots, "page2-collective.png"))
            program.choose(xsession.atspi().ROLE_RADIO_BUTTON, "Тип работы: Индивидуальная")
            check_panel(program, "Тип работы: Индивидуальная", window_colour,
                        os.path.join(shots, "page2-individual.png"))


if __name__ == "__main__":
    xsession.run(main)
