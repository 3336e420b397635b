#!/usr/bin/env python3
"""Builds both forms and holds their control trees against each other: the Qt form's, as its
widgets hold it on the offscreen platform, and the Windows form's, as its windows hold it under
wine. Each is dumped as JSON by a program of its own tree (tests/form/form_tree.cpp and
tests/windows/form/form_tree.cpp), from the toolkit's objects, not from the design they were both
built from.

    form_tree_test.py QT_DUMP WINDOWS_DUMP_COMMAND...

Exits 77 (skipped) when the Qt tree's dump has not been built: the Windows tree is told where the
Qt tree is (PASSPORT_LINUX_TREE), as `make test` does.
"""

import json
import os
import subprocess
import sys

# Compared for every control; a page's place is its toolkit's display area, and the fonts of the
# banner, the pages and the panels are no captions' fonts.
FIELDS = ("kind", "parent", "place", "text", "tab", "shown", "accessibleName")
FONT_FIELDS = ("face", "lineHeight", "bold", "red")
UNFONTED = ("Image", "Page", "Panel")
# A label is as wide as its text; both faces draw the bold captions a pixel narrower than the
# design measured, and the regular ones as wide.
LABEL_WIDTH_TOLERANCE = 1


def dump(command, env=None):
    result = subprocess.run(command, stdout=subprocess.PIPE, env=env, timeout=120)
    if result.returncode != 0:
        raise SystemExit(f"FAIL {command[-1]} exited with {result.returncode}")
    return json.loads(result.stdout.decode("utf-8"))


def differences(qt, windows):
    found = []
    for key in ("caption", "banner"):
        if qt[key] != windows[key]:
            found.append(f"{key}: Qt {qt[key]!r}, Windows {windows[key]!r}")
    q = {c["name"]: c for c in qt["controls"]}
    w = {c["name"]: c for c in windows["controls"]}
    for name in sorted(set(q) - set(w)):
        found.append(f"{name}: only in the Qt form")
    for name in sorted(set(w) - set(q)):
        found.append(f"{name}: only in the Windows form")
    for name in sorted(set(q) & set(w)):
        a, b = q[name], w[name]
        for field in FIELDS:
            x, y = a.get(field), b.get(field)
            if field == "place" and a["kind"] == "Label" and x and y:
                if x[:2] == y[:2] and x[3] == y[3] and abs(x[2] - y[2]) <= LABEL_WIDTH_TOLERANCE:
                    continue
            if x != y:
                found.append(f"{name}.{field}: Qt {x!r}, Windows {y!r}")
        if a["kind"] in UNFONTED:
            continue
        for field in FONT_FIELDS:
            x, y = a["font"].get(field), b["font"].get(field)
            if x != y:
                found.append(f"{name}.font.{field}: Qt {x!r}, Windows {y!r}")
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    qt_dump, windows_command = argv[1], argv[2:]
    if not os.path.exists(qt_dump):
        print(f"SKIP: no Qt tree's dump at {qt_dump}")
        return 77
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_QPA_PLATFORMTHEME="")
    qt = dump([qt_dump], env)
    windows = dump(windows_command)
    if len(qt["controls"]) < 100:
        print(f"FAIL the Qt form has only {len(qt['controls'])} controls")
        return 1
    found = differences(qt, windows)
    for line in found:
        print("FAIL " + line)
    if not found:
        print(f"ok   {len(qt['controls'])} controls alike in both forms")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
