#!/usr/bin/python3
"""Checks through AT-SPI, as a screen reader sees it, that each field the focus reaches is named
by its label, or where several fields share a caption, by its block and the caption ("Участник
1: Фамилия"), and each button by its caption.

    accessible-names.py PASSPORT    (run it under tests/x11/with-x.sh)

It runs itself again on a D-Bus session of its own, so that the accessibility bus is private too.
Exits 77, which CTest counts as skipped, when AT-SPI, D-Bus or xdotool is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError:
    print("SKIP: python3-pyatspi is not installed", file=sys.stderr)
    sys.exit(77)

CAPTION = "Электронный паспорт работы "

# Keys pressed in turn from the start state, and what the focus lands on: role and name.
STEPS = [
    (["Tab"], pyatspi.ROLE_TEXT, "1.1. Название работы"),
    (["Tab"], pyatspi.ROLE_TEXT, "1.3. Краткое описание работы"),
    (["Tab"], pyatspi.ROLE_TEXT, "1.4. Порядок знакомства с работой"),
    (["Tab", "Tab"], pyatspi.ROLE_TEXT, "Публичная контактная информация: Почтовый адрес"),
    (["Tab"], pyatspi.ROLE_TEXT, "Публичная контактная информация: E-mail"),
    (["Tab"], pyatspi.ROLE_TEXT, "Телефон (с кодом населенного пункта):"),
    (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Автор: Фамилия"),
    (["Tab", "Tab", "Tab"], pyatspi.ROLE_TEXT, "Название коллектива"),
    (["Tab"], pyatspi.ROLE_TEXT, "Краткое описание коллектива"),
    (["Tab"], pyatspi.ROLE_TEXT, "Участник 1: Фамилия"),
    (["Tab", "Tab"], pyatspi.ROLE_TEXT, "Участник 1: Класс"),
    (["Tab"], pyatspi.ROLE_TEXT, "Участник 3: Фамилия"),
    (["Tab"], pyatspi.ROLE_TEXT, "Участник 5: Фамилия"),
    (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Руководитель: Почтовый индекс"),
    (["Tab"], pyatspi.ROLE_TEXT, "Руководитель: Фамилия"),
    (["ctrl+Tab"], pyatspi.ROLE_TEXT, "Полное название учреждения (как на печати)"),
    (["Tab", "Tab"], pyatspi.ROLE_TEXT, "Учреждение: Почтовый индекс"),
    (["Tab", "Tab", "Tab"], pyatspi.ROLE_TEXT, "Учреждение: E-mail"),
    (["Tab"], pyatspi.ROLE_TEXT, "Идентификатор работы:"),
    (["Tab"], pyatspi.ROLE_PUSH_BUTTON, "Записать файл с электронным паспортом работы"),
]

# Buttons that the focus does not reach while none is chosen, found by role and name.
BUTTONS = [
    (pyatspi.ROLE_RADIO_BUTTON, "1. Научно-исследовательские работы"),
    (pyatspi.ROLE_RADIO_BUTTON, "Индивидуальная"),
    (pyatspi.ROLE_RADIO_BUTTON, "Коллективная"),
    (pyatspi.ROLE_CHECK_BOX, "8. В помощь учителю"),
]


def until(what, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = what()
        except Exception:  # the tree may change under us while Qt builds it
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


def find_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for child in app:
            if child is not None and child.name == CAPTION:
                return child
    return None


def focused(frame):
    return pyatspi.findDescendant(
        frame, lambda node: node.getState().contains(pyatspi.STATE_FOCUSED), breadth_first=True)


def describe(node):
    return f"{node.getRoleName()} {node.name!r}" if node else "nothing"


def main():
    for tool in ("xdotool", "dbus-run-session"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed", file=sys.stderr)
            return 77
    if os.environ.get("PASSPORT_PRIVATE_BUS") != "1":
        env = dict(os.environ, PASSPORT_PRIVATE_BUS="1")
        return subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv],
                              env=env).returncode
    scratch = tempfile.mkdtemp()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([sys.argv[1]], cwd=scratch, env=env)
    try:
        frame = until(find_frame, 20)
        if not frame:
            print("FAIL: the window did not appear on the accessibility bus", file=sys.stderr)
            return 1
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", CAPTION],
                                capture_output=True, text=True, timeout=20).stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
        time.sleep(1)

        failures = 0
        for role, name in BUTTONS:
            node = until(lambda: pyatspi.findDescendant(
                frame, lambda n: n.getRole() == role and n.name == name))
            if not node:
                print(f"FAIL: no {role!s} named {name!r}", file=sys.stderr)
                failures += 1
        for keys, role, name in STEPS:
            subprocess.run(["xdotool", "key", "--delay", "100", *keys], check=True)
            node = until(lambda: (lambda n: n if n and n.getRole() == role and n.name == name
                                  else None)(focused(frame)), 5)
            if node:
                print(f"ok: {' '.join(keys)} -> {describe(node)}")
            else:
                print(f"FAIL: {' '.join(keys)} -> {describe(focused(frame))}, expected {name!r}",
                      file=sys.stderr)
                failures += 1
        return 1 if failures else 0
    finally:
        program.terminate()
        program.wait(10)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
