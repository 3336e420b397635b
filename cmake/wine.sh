#!/bin/sh
# Runs a Windows program under wine in a private wine prefix, made on first use, with a home
# folder of its own beside it, so that nothing reaches the user's ~/.wine, menus or documents.
#   wine.sh DIR PROGRAM [ARGUMENT...]   run PROGRAM in the prefix DIR/prefix
#   wine.sh DIR --start                 keep one wine server running for the prefix (tests)
#   wine.sh DIR --stop                  stop it, and every program still running in the prefix
#   wine.sh --x11 DIR ...               the same on the X server of $DISPLAY, in a prefix of its own
# The prefix is a Russian Windows, as the program's users have: its code page is Windows-1251,
# and its system fonts (MS Sans Serif among them) are those of a Russian system.
set -eu
x11=
if [ "${1:-}" = --x11 ]; then
    x11=1
    shift
fi
mkdir -p "$1/home"
dir=$(cd "$1" && pwd)
shift
# Wine's own errors only, which a failing test then shows.
export WINEPREFIX="$dir/prefix" WINEARCH=win64 HOME="$dir/home" WINEDEBUG=-all,err+all
# No Mono or Gecko, which nothing here needs and which wine would offer to download, and no
# menu entries for what runs in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Without --x11 no display: console programs need none, and windows are made by wine's null
# driver, which draws nowhere, as the form's own tests want. A window of wine's own (the prefix's
# set-up) would want one.
if [ -z "$x11" ]; then
    unset DISPLAY
fi
unset WAYLAND_DISPLAY

# Debian's wine has no preloader, which would keep free the addresses where every Windows process
# has its shared data. With the address space laid out at random, the heap now and then lands
# there and the process dies at its start ("failed to map the shared user data"), a few times
# in ten thousand starts; laid out without randomness, it stays clear of them.
wine() {
    LC_ALL=ru_RU.UTF-8 setarch "$(uname -m)" --addr-no-randomize wine "$@"
}
# Wine takes the prefix's language and code page from the Unix locale, and the encoding of file
# names from it too, so the locale must exist: it is made here from the C library's sources
# (Debian's locales), for these programs alone.
export LOCPATH="$dir/locale"

# Programs that start at once share the prefix's making: one makes it, the others wait.
exec 9>"$dir/prefix.lock"
flock 9
if [ ! -e "$dir/prefix.ready" ]; then
    rm -rf "$WINEPREFIX" "$LOCPATH"
    mkdir -p "$LOCPATH"
    localedef --no-archive -i ru_RU -f UTF-8 "$LOCPATH/ru_RU.UTF-8" 9>&-
    wine wineboot --init >/dev/null 2>&1 9>&-
    # The menu builder, which every session would start, and fail to start, from this key.
    wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunServices' \
        /v winemenubuilder /f >/dev/null 2>&1 9>&-
    # Windows keeps its system fonts in its Fonts folder, where wine finds them; Debian's
    # fonts-wine puts them elsewhere, where this wine does not look.
    ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    if [ -z "$x11" ]; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 9>&-
    fi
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
    LC_ALL=ru_RU.UTF-8 exec setarch "$(uname -m)" --addr-no-randomize wine "$@"
    ;;
esac
