#!/usr/bin/env bash
# Takes the AppStream screenshot from the real window, framed by a window manager, with the first
# page partly filled in: take-screenshot.sh BUILD_DIR [OUT.PNG]
# Run it again whenever the window's look changes, and publish the picture under the home page.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=${2:-$here/screenshots/main-window.png}
[ -x "$build/bin/passport" ] || { echo "no $build/bin/passport: build first" >&2; exit 1; }

export PASSPORT_SHOT_PROGRAM=$build/bin/passport PASSPORT_SHOT_OUT=$(realpath -m "$out")
exec "$here/../tests/x11/with-x.sh" bash -euo pipefail -c '
    work=$(mktemp -d)
    trap "kill \$pid 2>/dev/null; rm -rf \"\$work\"" EXIT
    # A Russian layout beside the US one, so that xdotool types Cyrillic without remapping keys.
    setxkbmap -layout us,ru
    cd "$work"
    "$PASSPORT_SHOT_PROGRAM" & pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid | head -n 1)
    xdotool windowactivate --sync $window
    xdotool key Tab type --delay 20 "Модель ветряной мельницы"
    xdotool key Tab type --delay 20 "Действующая модель мельницы из дерева."
    xdotool key Tab type --delay 20 "Осмотреть модель и запустить её."
    xdotool key Tab Tab type --delay 20 "ул. Школьная, 1"
    sleep 0.5
    import -frame -window $window "$PASSPORT_SHOT_OUT"
    xdotool key --clearmodifiers alt+F4
    wait $pid
'
