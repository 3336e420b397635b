#!/usr/bin/python3
"""Characters that Windows-1251 cannot hold, typed and pasted with Ctrl+V from an X clipboard that
xclip holds, into edit boxes, memos and the identifier on a real X server: the field shows "?" at
once, its description for screen readers names what was replaced, and the saved file holds
exactly what the fields show.

    cp1251_input_test.py PASSPORT
"""

import pathlib
import sys
import tempfile

import xsession

IDENTIFIER = "550000"


def notice(*replaced):
    quoted = ", ".join(f"«{c}»" for c in replaced)
    if len(replaced) == 1:
        return f"Символ {quoted} нельзя сохранить в паспорте и заменён на «?»"
    return f"Символы {quoted} нельзя сохранить в паспорте и заменены на «?»"


def typed(text):
    return lambda program: program.keyboard.type(text)


def pasted(text):
    def paste(program):
        with xsession.Clipboard(text):
            program.keyboard.press("ctrl+v")
    return paste


# Page 1 as far as the postal address: the key that reaches the field, how the text comes in,
# then the field's line in the file, what the field must show and its notice.
FIELDS = [
    ("Tab", typed("Мельница өй ß"), "Название работы:", "Мельница ?й ?", notice("ө", "ß")),
    ("Tab", typed("Крылья әйләнә"), "Описание работы:", "Крылья ?йл?н?", notice("ә")),
    ("Tab", pasted("Смотреть 😀 ґанок"), "Порядок знакомства:", "Смотреть ? ґанок",
     notice("😀")),
    ("Tab", pasted("Qt 6 ≥ 6.4, ∞ памяти"), "Требования:", "Qt 6 ? 6.4, ? памяти",
     notice("≥", "∞")),
    ("Tab", typed("Тверь"), "Контактный адрес:", "Тверь", ""),
]


def main():
    with tempfile.TemporaryDirectory() as work, xsession.XSession(dbus=True) as session:
        xsession.require("xclip")
        with xsession.Program(session, sys.argv[1], xsession.CAPTION, work) as program:
            program.activate()
            shown = {}
            for key, enter, line, text, expected_notice in FIELDS:
                field = program.move_focus(key)
                enter(program)
                xsession.expect_field(field, text, expected_notice)
                shown[line] = text
            xsession.fill_passport(program, IDENTIFIER, page1=[])

            # The identifier too: "ө" shows as "?", and is rubbed out again.
            identifier = program.focused()
            program.keyboard.type("ө")
            xsession.expect_field(identifier, IDENTIFIER + "?", notice("ө"))
            program.keyboard.press("BackSpace")
            xsession.wait_until("the identifier to be whole again",
                                lambda: xsession.text_of(identifier) == IDENTIFIER)

            program.move_focus("Tab")
            program.keyboard.press("Return")
            box = xsession.window_named(xsession.SUCCESS_CAPTION)
            program.close_box(xsession.SUCCESS_CAPTION, box)

        lines = pathlib.Path(work, f"{IDENTIFIER}.txt").read_bytes().decode("cp1251").split("\r\n")
        for label, text in shown.items():
            if label + text not in lines:
                raise xsession.Failure(f'the file lacks "{label}{text}", as the field showed it')
        print("ok   the file holds what the fields showed")


if __name__ == "__main__":
    xsession.run(main)
