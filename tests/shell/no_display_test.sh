#!/usr/bin/env bash
# With no display to connect to, the program reports the failed start on standard error, in the
# form of its start-up error box, and exits with 1 instead of aborting.
#   no_display_test.sh PROGRAM
set -u
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# check NAME MODULE ENV... : runs the program (as MODULE) under the given environment.
check() {
    local name=$1 module=$2
    shift 2
    env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM "$@" "$tmp/$module" \
        >/dev/null 2>"$tmp/stderr" </dev/null
    local rc=$?
    local heading message
    heading=$(grep -E '^Exception ' "$tmp/stderr")
    message=$(grep -A1 -E '^Exception ' "$tmp/stderr" | tail -n 1)
    if [ $rc -ne 1 ]; then
        echo "FAIL $name: exit code $rc, expected 1"
    elif ! [[ $heading =~ ^Exception\ [^\ ]+\ in\ module\ $module\ at\ 0x[0-9a-f]+\.$ ]]; then
        echo "FAIL $name: heading '$heading'"
    elif ! [[ $message =~ ^[^\ ].*\.$ ]]; then
        echo "FAIL $name: message '$message'"
    else
        echo "ok   $name: $heading / $message"
        return
    fi
    sed 's/^/     | /' "$tmp/stderr"
    failures=$((failures + 1))
}

cp "$program" "$tmp/passport"
cp "$program" "$tmp/ENTRY.EXE"
check "DISPLAY unset" passport QT_QPA_PLATFORM=xcb
check "DISPLAY pointing nowhere" passport QT_QPA_PLATFORM=xcb DISPLAY=:nowhere
check "default platform, no display" passport
check "unknown platform" passport QT_QPA_PLATFORM=nosuch
check "renamed copy names its own module" ENTRY.EXE DISPLAY=:nowhere

[ $failures -eq 0 ]
