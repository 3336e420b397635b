#!/bin/sh
# Runs a Windows program under wine in a private wine prefix, made on first use, with a home
# folder of its own beside it, so that nothing reaches the user's ~/.wine, menus or documents.
#   wine.sh DIR PROGRAM [ARGUMENT...]   run PROGRAM in the prefix DIR/prefix
#   wine.sh DIR --start                 keep one wine server running for the prefix (tests)
#   wine.sh DIR --stop                  stop it, and every program still running in the prefix
set -eu
mkdir -p "$1/home"
dir=$(cd "$1" && pwd)
shift
# Wine's own errors only, which a failing test then shows.
export WINEPREFIX="$dir/prefix" WINEARCH=win64 HOME="$dir/home" WINEDEBUG=-all,err+all
# No Mono or Gecko, which nothing here needs and which wine would offer to download, and no
# menu entries for what runs in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Console programs need no display; a window of wine's own (the prefix's set-up) would want one.
unset DISPLAY WAYLAND_DISPLAY

# Debian's wine has no preloader, which would keep free the addresses where every Windows process
# has its shared data. With the address space laid out at random, the heap now and then lands
# there and the process dies at its start ("failed to map the shared user data"), a few times
# in ten thousand starts; laid out without randomness, it stays clear of them.
wine() {
    setarch "$(uname -m)" --addr-no-randomize wine "$@"
}

# Programs that start at once share the prefix's making: one makes it, the others wait.
exec 9>"$dir/prefix.lock"
flock 9
if [ ! -e "$dir/prefix.ready" ]; then
    rm -rf "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1 9>&-
    # The menu builder, which every session would start, and fail to start, from this key.
    wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunServices' \
        /v winemenubuilder /f >/dev/null 2>&1 9>&-
    wineserver --wait # the registry is on disk once its server has ended
    touch "$dir/prefix.ready"
fi
exec 9>&-

# Without standard streams of a test's: the server, and the processes that the prefix's first
# program starts for the whole session (services, devices, the desktop), outlive the program,
# and CTest would wait for them to close its output.
quietly() {
    "$@" </dev/null >/dev/null 2>&1
}

case ${1:-} in
--start)
    # A server left over from an interrupted run would keep this one from starting.
    quietly wineserver --kill || true
    wineserver --wait
    # Persistent while the tests run, and 60 s after its last program, should --stop never come.
    quietly wineserver --persistent=60
    quietly wine cmd.exe /c exit
    ;;
--stop)
    quietly wineserver --kill || true
    wineserver --wait
    ;;
*)
    exec setarch "$(uname -m)" --addr-no-randomize wine "$@"
    ;;
esac
