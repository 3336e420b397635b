#!/usr/bin/env bash
# Checks the .deb that build-deb.sh made and unpacked: check-deb.sh OUT MANIFEST
set -uo pipefail
out=$1 manifest=$2
here=$(dirname "$0")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

deb=$(ls "$out"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the program's libraries, plus the window's font, which no library names.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<< "$depends")
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 fonts-paratype; do
    grep -qxF "$package" <<< "$names" || fail "Depends lacks $package"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

# Everything lives under /usr.
extra=$(cd "$out/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$extra" ] || fail "outside /usr: $extra"

"$here/check-tree.sh" "$out/root/usr" /usr "$manifest" || failures=$((failures + 1))
exit $((failures > 0))
