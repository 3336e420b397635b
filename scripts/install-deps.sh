#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# It says which ones it installs, and apt shows its progress as it goes.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-paratype fonts-wine python3-fonttools fonts-liberation2
    python3 xvfb xauth x11-utils x11-xkb-utils xkb-data xdotool xclip imagemagick
    openbox xfwm4 metacity
    dbus-daemon dbus-x11 at-spi2-core python3-pyatspi xdg-user-dirs libx11-dev libxdamage-dev libxtst-dev
    libxlsxwriter-dev zlib1g-dev python3-openpyxl libreoffice-calc-nogui poppler-utils
    desktop-file-utils appstream dpkg-dev
    librsvg2-bin scdoc man-db lintian weston qt6-wayland
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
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
