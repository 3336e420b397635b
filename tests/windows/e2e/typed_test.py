#!/usr/bin/python3
"""Types a whole passport into the installed program under wine, the way a teacher would: fields
reached by Tab, pages by Ctrl+Tab, radio buttons by the mouse, every key held about 80 ms and
every character sent by SendInput from inside wine. Each field is read back before the next key.
Then it presses the save button, closes the success box and compares the saved file with the
expected bytes: the same passport that the Qt program's test types (550123.txt). The program is
started from its Start-menu entry, so the file must land in the passports' folder among the
documents.

    typed_test.py WINE_SH PREFIX_DIR WINKEYS SETUP EXPECTED_FILE

Set SHOTS_DIR to keep a screenshot of each filled page there.
"""

import os
import pathlib
import sys

import winsession
import xsession

CAPTION = winsession.CAPTION
SUCCESS_TEXT = "Электронный паспорт работы сохранен в файле 550123.txt"

# (the field that the key reaches, the text typed), in the order of the focus sequence. "\n" is
# Return, which starts a new line in a memo.
PAGE1 = [
    ("Title", "Модель ветряной мельницы «Ветерок»"),
    ("descr1", "Действующая модель из дерева.\nКрылья вращаются от вентилятора."),
    ("descr2", "Поставить модель на стол\nи включить вентилятор.\n"),
    ("techno", ""),
    ("pubaddress", "г. Тверь, ул. Советская, д. 5"),
    ("pubemail", "veterok@example.ru"),
    ("pubphone", "+7 (4822) 12-34-56"),
]
# Page 2, with no kind of authorship chosen yet: both panels, the members down the columns.
PAGE2 = list(zip(
    ["indf", "indi", "indc", "colname", "coldescr", "c1f", "c1i", "c1c", "c3f", "c5f", "c3i",
     "c5i", "c3c", "c5c", "c2f", "c2i", "c2c", "c4f", "c4i", "c4c", "c6f", "c6i", "c6c"],
    ["Петров", "Илья", "7А", "Юные техники", "Кружок судомоделирования", "Смирнова", "Анна",
     "8Б", "Кузнецов", "Орлова", "Денис", "Мария", "8В", "9А", "Попов", "Олег", "7Б", "Волкова",
     "Ева", "6А", "Зайцев", "Иван", "10"]))
PAGE3 = list(zip(
    ["tchindex", "tchf", "tchi", "tcho", "tchaddress", "tchphone", "tchemail", "tchjob"],
    ["170100", "Соколова", "Елена", "Викторовна", "г. Тверь, ул. Лесная, д. 2, кв. 14",
     "8-4822-55-66-77", "sokolova@example.ru", "педагог дополнительного образования"]))
PAGE4 = list(zip(
    ["schname", "schdir", "schindex", "schaddress", "schphone", "schemail"],
    ["МОУ «Средняя школа № 1»", "Иванов Иван Иванович", "170000", "г. Тверь, пр. Ленина, д. 1",
     "", "school1@example.ru"]))


def fill(steps, first_key="Tab"):
    """The commands that type each field after the key that reaches it, reading each back."""
    commands = [f"window {CAPTION}"]
    for number, (field, text) in enumerate(steps):
        commands += [f"key {first_key if number == 0 else 'Tab'}", f"focus {field}"]
        if text:
            commands.append(f"type {text}".replace("\n", "\\n"))
        commands.append(f"expect {field} {text}".replace("\n", "\\n"))
    return commands


def shot(name):
    if os.environ.get("SHOTS_DIR"):
        xsession.screenshot(f"{os.environ['SHOTS_DIR']}/{name}.png")


def main():
    wine_sh, prefix, winkeys, setup = sys.argv[1:5]
    expected = pathlib.Path(sys.argv[5]).read_bytes()
    with xsession.XSession() as session, winsession.Wine(session, wine_sh, prefix,
                                                         winkeys) as wine:
        wine.install(setup)
        folder = wine.documents / winsession.PASSPORT_FOLDER
        for stale in folder.glob("*"):
            stale.unlink()
        wine.start_from_menu()
        wine.activate(CAPTION)
        wine.keys(f"window {CAPTION}", "focus PageControl1", *fill(PAGE1)[1:])
        wine.click(CAPTION, "rsub3")
        wine.keys(f"window {CAPTION}", "checked rsub3", "key Tab", "focus addsub", "key space",
                  "checked addsub", "key Tab", "focus ID", "type 550123", "expect ID 550123")
        shot("page1")
        # On the tab strip Ctrl+Tab shows the next page and leaves the focus there.
        wine.keys(f"window {CAPTION}", "key Tab", "focus Button1", "key Tab",
                  "focus PageControl1", "key ctrl+Tab", "page 1", "focus PageControl1",
                  *fill(PAGE2)[1:])
        wine.click(CAPTION, "rcol")
        wine.keys(f"window {CAPTION}", "checked rcol")
        shot("page2")
        # Ctrl+Tab from a control of a page puts the focus on the next page's first field.
        wine.keys(*fill(PAGE3, "ctrl+Tab"), "page 2")
        shot("page3")
        wine.keys(*fill(PAGE4, "ctrl+Tab"), "page 3")
        shot("page4")
        wine.keys(f"window {CAPTION}", "key Tab", "focus ID", "key Tab", "focus Button1",
                  "key Return")
        text = wine.box(winsession.SUCCESS_CAPTION)
        if text != SUCCESS_TEXT:
            raise xsession.Failure(f"the success box says {text!r}")
        shot("saved")
        wine.close_box(winsession.SUCCESS_CAPTION)

        if not (folder / "550123.txt").exists():
            raise xsession.Failure(f"no 550123.txt in {folder}, the menu entry's folder")
        xsession.expect_same_passport((folder / "550123.txt").read_bytes(), expected,
                                      "550123.txt")
    print("ok   the typed passport was saved byte for byte")


if __name__ == "__main__":
    xsession.run(main)
