#!/usr/bin/env bash
# Runs a command in a fresh D-Bus session with a keyboard layout that holds Cyrillic, so that a
# test can read the program's windows through AT-SPI and type Russian text with xdotool (which
# drops characters when it has to remap keys on the fly). Run it under tests/x11/with-x.sh.
#   run-accessible.sh COMMAND [ARGS...]      exits 77 (skipped) when a tool is missing
set -uo pipefail

for tool in dbus-run-session xdotool setxkbmap; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed" >&2
    exit 77
fi

setxkbmap -layout us,ru || exit 1
# The session's dbus-daemon tells of every service it starts; that is no news for a test.
exec dbus-run-session -- "$@" 2> >(grep --line-buffered -v '^dbus-daemon\[' >&2)
