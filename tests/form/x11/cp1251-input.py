#!/usr/bin/python3
"""Characters that Windows-1251 cannot hold, typed with xdotool and pasted with Ctrl+V from an
X clipboard that xclip holds, into edit boxes, memos and the identifier on a real X server: the
field shows "?" at once, its description for screen readers names what was replaced, and the
saved file holds exactly what the fields show.

    cp1251-input.py PASSPORT
        (run it under tests/x11/with-x.sh and tests/e2e/run-accessible.sh)
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "x11"))
import desktop  # noqa: E402

desktop.skip_unless("xdotool", "xclip", "setxkbmap", modules=["pyatspi"])
import pyatspi  # noqa: E402

import passport_window as pw  # noqa: E402


def notice(*replaced):
    quoted = ", ".join(f"«{c}»" for c in replaced)
    if len(replaced) == 1:
        return f"Символ {quoted} нельзя сохранить в паспорте и заменён на «?»"
    return f"Символы {quoted} нельзя сохранить в паспорте и заменены на «?»"


def paste(text):
    def run():
        with desktop.Clipboard(text):
            desktop.press("ctrl+v")
    return run


# Page 1 up to the postal address, as pw.fill_passport takes it: (keys, entry), then the field
# that shows it as (its accessible name, the line of the file, what it must show, the notice).
FIELDS = [
    (["Tab"], "Мельница өй ß", "1.1. Название работы", "Название работы:", "Мельница ?й ?",
     notice("ө", "ß")),
    (["Tab"], "Крылья әйләнә", "1.3. Краткое описание работы", "Описание работы:",
     "Крылья ?йл?н?", notice("ә")),
    (["Tab"], paste("Смотреть 😀 ґанок"), "1.4. Порядок знакомства с работой",
     "Порядок знакомства:", "Смотреть ? ґанок", notice("😀")),
    (["Tab"], paste("Qt 6 ≥ 6.4, ∞ памяти"),
     "1.5. Требуемое программное обеспечение, требования к компьютеру", "Требования:",
     "Qt 6 ? 6.4, ? памяти", notice("≥", "∞")),
    (["Tab"], "Тверь", "Публичная контактная информация: Почтовый адрес", "Контактный адрес:",
     "Тверь", ""),
]


def check_field(app, name, shown, expected_notice):
    field = desktop.wait_for(app, pyatspi.ROLE_TEXT, name)
    desktop.wait_until(f'"{name}" to show "{shown}"', lambda: desktop.text_of(field) == shown)
    if field.description != expected_notice:
        raise desktop.Failure(f'"{name}" describes itself as "{field.description}", '
                              f'not "{expected_notice}"')
    print(f'ok   "{name}" shows "{shown}"' + (f", says {expected_notice}" if expected_notice else ""))


def run(program, work):
    desktop.use_layouts("us,ru,ru,de", ",,tt,")
    process, app, _ = pw.start(program, work)
    try:
        page1 = []
        for keys, entry, name, _, shown, expected in FIELDS:
            page1.append((keys, entry))
            page1.append(([], lambda n=name, s=shown, e=expected: check_field(app, n, s, e)))
        # The identifier too: "ө" becomes "?", and is rubbed out again.
        pw.fill_passport(app, page1, identifier="5ө")
        check_field(app, "Идентификатор работы:", "5?", notice("ө"))
        desktop.press("BackSpace", "BackSpace")
        desktop.type_text(pw.IDENTIFIER)
        shown = {line: desktop.text_of(desktop.find(app, pyatspi.ROLE_TEXT, name))
                 for _, _, name, line, _, _ in FIELDS}

        desktop.press("Tab", "Return")
        box = desktop.wait_for_window(pw.SUCCESS_CAPTION)
        desktop.wait_until("the success box to take the focus", lambda: desktop.input_focus() == box)
        desktop.press("Return")
        desktop.wait_until_gone(pw.SUCCESS_CAPTION)
    finally:
        process.kill()
        process.wait()

    lines = (work / f"{pw.IDENTIFIER}.txt").read_bytes().decode("cp1251").split("\r\n")
    for label, text in shown.items():
        if label + text not in lines:
            raise desktop.Failure(f'the file lacks "{label}{text}", as the field showed it')
    print("ok   the file holds what the fields showed")


if __name__ == "__main__":
    sys.exit(desktop.run_in_scratch(lambda work: run(os.path.realpath(sys.argv[1]), work)))
