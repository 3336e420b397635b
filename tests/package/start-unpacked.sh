#!/usr/bin/env bash
# Starts the program the way the menu and a file manager do, from a .deb unpacked under ROOT, on
# the current X display: start-unpacked.sh ROOT PASSPORT
# The launcher must run the unpacked program in the user's passport folder among the documents,
# or, given a file, in the file's folder; its window must map, and closing the window must end it
# with exit code 0.
set -uo pipefail
root=$1 passport=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pid=

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$XDG_CONFIG_HOME"
# Where xdg-user-dir finds the documents folder; the launcher falls back to HOME without it.
echo 'XDG_DOCUMENTS_DIR="$HOME/Документы"' > "$XDG_CONFIG_HOME/user-dirs.dirs"
if command -v xdg-user-dir >/dev/null; then
    expected="$HOME/Документы/Паспорта работ"
else
    expected="$HOME/Паспорта работ"
fi

launcher=$root$(grep -m1 '^Exec=' "$root"/usr/share/applications/*.desktop |
    sed 's/^Exec="\(.*\)" %f$/\1/')
status=0

# start-and-close FOLDER ARGS...: the launcher must run the unpacked program in FOLDER, its
# window must map, and closing the window must end it with exit code 0.
start_and_close() {
    local expected=$1
    shift
    "$launcher" "$@" &
    pid=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    if [ -z "$window" ]; then
        echo "FAIL: no window of the unpacked program appeared" >&2
        status=1
        return
    fi
    local cwd program
    cwd=$(readlink "/proc/$pid/cwd")
    program=$(readlink "/proc/$pid/exe")
    echo "window $window of $program, running in $cwd"
    [ "$cwd" = "$expected" ] || { echo "FAIL: runs in $cwd, not $expected" >&2; status=1; }
    [ "$program" = "$root/usr/bin/passport" ] || { echo "FAIL: runs $program" >&2; status=1; }
    # Started under its own path, which is what the process list and the program's messages show.
    local argv0
    argv0=$(tr '\0' '\n' < "/proc/$pid/cmdline" | head -n 1)
    [ "$argv0" = "$root/usr/bin/passport" ] || { echo "FAIL: started as $argv0" >&2; status=1; }

    xdotool windowactivate --sync "$window" keydown alt+F4 sleep 0.08 keyup alt+F4
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: still running after its window was closed" >&2
        exit 1
    fi
    wait "$pid"
    local code=$?
    pid=
    [ $code -eq 0 ] || { echo "FAIL: exit code $code" >&2; status=1; }
}

# From the menu: in the passport folder among the documents.
start_and_close "$expected"
# With a file, as a file manager passes it (%f): in the file's folder, so a save replaces it.
opened="$HOME/Загрузки/от учителя"
mkdir -p "$opened"
cp "$passport" "$opened/"
start_and_close "$opened" "$opened/$(basename "$passport")"
exit $status
