#!/usr/bin/env bash
# On a Wayland desktop the compositor knows a window's program only by the application id that
# the program gives its window, and finds the menu entry and icon by that name. Starts the program
# from a .deb unpacked under ROOT on a private headless weston and checks that its window names
# the desktop entry that the package installs: wayland-app-id.sh ROOT
set -uo pipefail
root=$1
if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed" >&2
    exit 77
fi
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so" >/dev/null; then
    echo "SKIP: Qt's Wayland plugin (qt6-wayland) is not installed" >&2
    exit 77
fi

tmp=$(mktemp -d)
weston_pid= pid=
trap 'kill $pid $weston_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Polls a condition; the limit only keeps a broken run from hanging.
wait_for() {
    for _ in $(seq 400); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
    >"$tmp/weston.log" 2>&1 &
weston_pid=$!
if ! wait_for test -S "$XDG_RUNTIME_DIR/wayland-test"; then
    echo "SKIP: weston did not start: $(tail -n 3 "$tmp/weston.log")" >&2
    exit 77
fi

# WAYLAND_DEBUG makes the client log every request that it sends, set_app_id among them.
mkdir "$tmp/work" && cd "$tmp/work" || exit 1
env -u DISPLAY WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
    "$root/usr/bin/passport" 2>"$tmp/client.log" &
pid=$!
if ! wait_for grep -q 'xdg_toplevel@[0-9]*\.set_app_id(' "$tmp/client.log"; then
    echo "FAIL: the window gave no application id" >&2
    grep -v ' -> \| <- ' "$tmp/client.log" | tail -n 5 >&2
    exit 1
fi
app_id=$(grep -o 'set_app_id("[^"]*")' "$tmp/client.log" | head -n 1 | sed 's/^set_app_id("\(.*\)")$/\1/')
desktop=$(basename "$(ls "$root"/usr/share/applications/*.desktop)" .desktop)
echo "application id: $app_id; desktop entry: $desktop.desktop"
[ "$app_id" = "$desktop" ] || { echo "FAIL: the window's id names no installed menu entry" >&2; exit 1; }
