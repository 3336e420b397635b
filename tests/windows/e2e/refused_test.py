#!/usr/bin/python3
"""The installed program, started in a folder of its own: its empty form's save is refused with
the error box, under its caption, listing every problem, and nothing is written. The program then
goes on and ends with exit code 0 when its window is closed.

    refused_test.py WINE_SH PREFIX_DIR WINKEYS SETUP
"""

import pathlib
import sys
import tempfile

import winsession
import xsession

# The 17 problems of the form as it starts, in the order of the rules.
PROBLEMS = [
    "Не указан индентификатор работы",
    "Не задано название работы",
    "Не выбран ни один из разделов",
    "Не заполнено поле <Краткое описание работы>",
    "Не заполнено поле <Порядок знакомства с работой>",
    "Не заполнено ни одно из полей раздела <Публичная контактная информация>",
    "Не указан тип работы: индивидуальная или коллективная",
    "Не указана фамилия педагога-руководителя",
    "Не указано имя педагога-руководителя",
    "Не указано отчество педагога-руководителя",
    "Не указана должность педагога-руководителя",
    "Не указан почтовый индекс педагога-руководителя",
    "Не указан почтовый адрес педагога-руководителя",
    "Не указано название образовательного учреждения",
    "Не указаны фамилия, имя и отчество руководителя образовательного учреждения",
    "Не указан почтовый индекс образовательного учреждения",
    "Не указан почтовый адрес образовательного учреждения",
]


def main():
    wine_sh, prefix, winkeys, setup = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as work, xsession.XSession() as session, \
            winsession.Wine(session, wine_sh, prefix, winkeys) as wine:
        wine.install(setup)
        folder = pathlib.Path(work)
        process = wine.start(wine.installed("passport.exe"), cwd=work)
        wine.activate(winsession.CAPTION)

        wine.click(winsession.CAPTION, "Button1")
        text = wine.box(winsession.REFUSAL_CAPTION)
        shown = [line for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
                 if line]
        if shown != PROBLEMS:
            raise xsession.Failure(f"the error box says {shown!r}")
        wine.close_box(winsession.REFUSAL_CAPTION)
        if list(folder.iterdir()):
            raise xsession.Failure(f"a refused save wrote {list(folder.iterdir())}")

        # The box gave the focus back to the save button, and the program runs on.
        wine.keys(f"window {winsession.CAPTION}", "focus Button1")
        window = wine.window(winsession.CAPTION)
        xsession.activate(window)
        xsession.Keyboard().press("alt+F4")
        code = process.wait(timeout=60)
        if code != 0:
            raise xsession.Failure(f"the program ended with exit code {code}")
    print("ok   the empty form was refused with the error box and nothing was written")


if __name__ == "__main__":
    xsession.run(main)
