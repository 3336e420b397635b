#!/usr/bin/env bash
# Builds the .deb from the build tree and unpacks it: build-deb.sh BUILD_DIR OUT
# Leaves OUT/*.deb and its files under OUT/root.
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out"
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "expected one .deb in $out, found: ${debs[*]}" >&2
    exit 1
fi
dpkg -x "${debs[0]}" "$out/root"
