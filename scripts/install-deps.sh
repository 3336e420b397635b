#!/usr/bin/env bash
# Installs the Debian packages of the groups named, when they are missing:
#   install-deps.sh GROUP...          install what the groups need
#   install-deps.sh --list GROUP...   print their packages, one a line, and install nothing
# It says which ones it installs, and apt shows its progress as it goes. Each group holds what its
# make target adds to the groups before it, and each make target names every group it needs:
#   run      building both programs and running the window      make run
#   package  the manual pages, menu icons and the .deb           make package (with run)
#   test     the tests, on top of run and package                make test
#   bench    the benchmarks, on top of run                       make bench
#   windows  the Windows build and its tests under wine         make windows
set -euo pipefail

group_run=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools libfontconfig-dev zlib1g-dev
    # The window asks the window manager for its frame through XCB, on Qt's own connection.
    libxcb1-dev
    # The window's face: the bitmap face made at build time from Wine's, and the outline face
    # that takes its place on HiDPI screens. fontTools needs either SciPy or munkres, and apt
    # would take SciPy with its numerical libraries: a few hundred megabytes more.
    fonts-wine python3-fonttools python3-munkres fonts-liberation2
)
group_package=(
    # cpack asks file which installed files are programs, for dpkg-shlibdeps.
    dpkg-dev file scdoc librsvg2-bin
)
group_test=(
    libgtest-dev libgmock-dev python3
    # The sources' format against the committed .clang-format.
    clang-format
    # A real X server with the tests' keyboard map, window managers, screenshots, typing.
    xvfb xauth x11-utils x11-xkb-utils xkb-data xdotool xclip imagemagick
    openbox xfwm4 metacity
    # Screen-reader names over AT-SPI, on a D-Bus session of the tests' own.
    dbus-daemon dbus-x11 at-spi2-core python3-pyatspi
    # The collector's tables read back and printed.
    python3-openpyxl libreoffice-calc-nogui poppler-utils
    # The installed tree and the .deb: validators, lintian, man, the launcher's documents folder,
    # the menu entry and MIME type among other programs', the window on a headless Wayland.
    desktop-file-utils appstream lintian man-db xdg-user-dirs
    shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin
    weston qt6-wayland
)
group_bench=(
    libbenchmark-dev python3
    # The GUI benchmarks watch a private X server's windows and click through XTEST.
    xvfb x11-xkb-utils xkb-data libx11-dev libxdamage-dev libxtst-dev
    # bench_startup runs under openbox as well; the X session waits for it with xprop.
    openbox x11-utils
    # The save benchmark's floor draws its button in PT Sans.
    fonts-paratype
)
group_windows=(
    # The cross compiler (POSIX threads), GoogleTest's sources to build for Windows, wine to run
    # the tests; the installer's makensis; zlib, with which the tests read the workbook back. The C
    # library's locale sources make the Russian locale that wine runs the programs in (Windows' own
    # fonts come with wine's, fonts-wine, which the run group has already).
    g++-mingw-w64-x86-64-posix googletest wine wine64 nsis libz-mingw-w64-dev locales
)

usage() {
    echo "usage: $0 [--list] run|package|test|bench|windows..." >&2
    exit 2
}

list=false
if [ "${1-}" = --list ]; then
    list=true
    shift
fi
[ $# -gt 0 ] || usage
packages=()
for group in "$@"; do
    case $group in
        run | package | test | bench | windows) ;;
        *) usage ;;
    esac
    declare -n members="group_$group"
    packages+=("${members[@]}")
done
if $list; then
    printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${#missing[@]} missing Debian packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another apt run may hold the lock: wait for it instead of failing.
apt=(apt-get -o DPkg::Lock::Timeout=900)
"${sudo[@]}" "${apt[@]}" update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends \
    "${missing[@]}"
echo "install-deps: done"
