#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) with the test keyboard map and a window manager
# (openbox), as tests/support/xsession.py sets them up. Exits 77, which CTest counts as skipped,
# when no X server can be started.
#   with-x.sh [--no-wm] [--dbus] [--screen WxHxD] COMMAND [ARGS...]
exec /usr/bin/python3 "$(dirname "$0")/../support/xsession.py" "$@"
