#!/usr/bin/env bash
# The program on a real X server with openbox (run it under tests/x11/with-x.sh): the window's
# outer frame, caption, decorations and icon, and each way of closing it, which ends the program
# at once with exit code 0.
#   program_x11.sh PROGRAM
set -u
program=$(realpath "$1")
caption='Электронный паспорт работы '
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
pid=
failures=0

for tool in xdotool xprop xwininfo; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# Polls a condition; the limit only keeps a broken run from hanging.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# Starts the program in an empty directory and sets wid to its main window.
start() {
    mkdir -p "$tmp/run" && cd "$tmp/run" || exit 1
    "$program" 2>"$tmp/stderr" &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n 1)
    [ -n "$wid" ] || { echo "FAIL: the window did not appear"; cat "$tmp/stderr"; exit 1; }
    wait_for outer_geometry_is 249 15 721 734
}

# The frame's outer geometry: the client's, widened by the extents the window manager reports.
outer_geometry() {
    local x y w h l r t b
    read -r l r t b < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    x=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$wid" | sed -n 's/^ *Width: *//p')
    h=$(xwininfo -id "$wid" | sed -n 's/^ *Height: *//p')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

outer_geometry_is() { [ "$(outer_geometry 2>/dev/null)" = "$*" ]; }

# Expects the program to end by itself with exit code 0, and no file to be written.
expect_clean_exit() {
    local how=$1
    if ! wait_for sh -c "! kill -0 $pid 2>/dev/null"; then
        fail "$how: the program is still running"
        kill "$pid"
    fi
    wait "$pid"
    local rc=$?
    pid=
    [ $rc -eq 0 ] || fail "$how: exit code $rc"
    [ -z "$(ls -A "$tmp/run")" ] || fail "$how: files written: $(ls -A "$tmp/run")"
    [ $rc -eq 0 ] && echo "ok   closed by $how: exit code 0"
}

activate() { xdotool windowactivate --sync "$wid" 2>/dev/null; }

# Whether the window manager shows a menu: a mapped top-level window of the popup menu type.
menu_shown() {
    local w
    for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        xwininfo -id "$w" | grep -q 'IsViewable' &&
            xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q POPUP_MENU && return 0
    done
    return 1
}

# --- The window as it opens.
start
geometry=$(outer_geometry)
[ "$geometry" = "249 15 721 734" ] || fail "outer geometry '$geometry', expected '249 15 721 734'"
name=$(xdotool getwindowname "$wid")
[ "$name" = "$caption" ] || fail "caption '$name', expected '$caption'"
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE RESIZE; do
    [[ $actions == *_NET_WM_ACTION_$action* ]] || fail "window cannot $action: $actions"
done
xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32x32 window icon"
xprop -id "$wid" _NET_WM_STATE | grep -q -E 'ABOVE|MODAL' && fail "not an ordinary window"
echo "ok   opens at $geometry with caption '$name'"

# Smaller than the controls, the window keeps working (it scrolls).
xdotool windowsize "$wid" 400 300
wait_for sh -c "xwininfo -id $wid | grep -q 'Width: 400'" || fail "window does not resize"
activate
xdotool key --clearmodifiers alt+F4
expect_clean_exit "Alt+F4 after resizing"

# --- The close button at the right end of the title bar.
start
read -r fx fy fw _ < <(outer_geometry)
xdotool mousemove $((fx + fw - 10)) $((fy + 10)) click 1
expect_clean_exit "the close button"

# --- The window menu (Alt+Space), item Close.
start
activate
xdotool key --clearmodifiers alt+space
wait_for menu_shown || fail "the window menu did not open"
xdotool key c
expect_clean_exit "the window menu"

# --- Typing into the form first loses the input without a question.
start
activate
xdotool type --delay 20 '550000'
xdotool key --clearmodifiers alt+F4
expect_clean_exit "Alt+F4 with unsaved input"

[ $failures -eq 0 ]
