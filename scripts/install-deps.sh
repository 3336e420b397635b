#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-paratype
    xvfb xauth x11-utils x11-xkb-utils xdotool openbox imagemagick
    dbus-x11 at-spi2-core python3-pyatspi xdg-user-dirs libx11-dev
    libxlsxwriter-dev python3-openpyxl libreoffice-calc-nogui poppler-utils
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

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
