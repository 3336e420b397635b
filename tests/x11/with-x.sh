#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) with a window manager (openbox unless --wm names
# another: xfwm4 or metacity), so that windows get real frames and focus. Exits 77, which CTest
# counts as skipped, when no X server can be started or the window manager is not installed.
#   with-x.sh [--no-wm | --wm NAME] [--screen WxHxD] COMMAND [ARGS...]
set -uo pipefail

wm=openbox
screen=1280x1024x24
while [ $# -gt 0 ]; do
    case "$1" in
        --no-wm) wm=; shift ;;
        --wm) wm=$2; shift 2 ;;
        --screen) screen=$2; shift 2 ;;
        *) break ;;
    esac
done

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed" >&2
    exit 77
fi

tmp=$(mktemp -d)
trap 'kill $wm_pid $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
wm_pid=
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 $xvfb_pid 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
    echo "SKIP: Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log")" >&2
    exit 77
fi
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A Russian group beside the Latin one, so that xdotool types Cyrillic through keys that the
# keymap already has. Remapping keys on the fly makes the program drop letters now and then.
if command -v setxkbmap >/dev/null; then
    setxkbmap -layout us,ru 2>"$tmp/xkb.log" || echo "with-x.sh: no Russian layout: $(cat "$tmp/xkb.log")" >&2
fi

if [ -n "$wm" ]; then
    if ! command -v "$wm" >/dev/null; then
        echo "SKIP: $wm is not installed" >&2
        exit 77
    fi
    case "$wm" in
        openbox) openbox --sm-disable >"$tmp/wm.log" 2>&1 & ;;
        # Without a settings daemon both take their built-in defaults. Kept off the accessibility
        # bus, which they would else start and name on the root window for every client.
        xfwm4) NO_AT_BRIDGE=1 xfwm4 --compositor=off --sm-client-disable >"$tmp/wm.log" 2>&1 & ;;
        metacity) NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory metacity --sm-disable --no-composite \
            >"$tmp/wm.log" 2>&1 & ;;
        *) echo "with-x.sh: unknown window manager $wm" >&2; exit 2 ;;
    esac
    wm_pid=$!
    # The window manager is ready once it has claimed the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
fi

"$@"
