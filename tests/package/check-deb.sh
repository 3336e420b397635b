#!/usr/bin/env bash
# Checks the .deb that build-deb.sh made and unpacked: check-deb.sh OUT MANIFEST
set -uo pipefail
out=$1 manifest=$2
here=$(dirname "$0")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

deb=$(ls "$out"/*.deb)
dpkg-deb -f "$deb" Version Depends Recommends Maintainer Homepage
names() { dpkg-deb -f "$deb" "$1" | sed 's/ *([^)]*)//g; s/, */\n/g'; }
# Computed from the programs' libraries, plus the window's outline face, which no library names.
depends=$(names Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 fonts-liberation2; do
    grep -qxF "$package" <<< "$depends" || fail "Depends lacks $package"
done
recommends=$(names Recommends)
for package in xdg-user-dirs qt6-wayland; do
    grep -qxF "$package" <<< "$recommends" || fail "Recommends lacks $package"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
! dpkg-deb -f "$deb" Maintainer Homepage | grep -E '(://|@)([^ <>"/]*\.)?example(\.[a-z]+)?([/ <>"]|$)' ||
    fail "a placeholder address in the control fields"

# The programs are stripped as Debian strips them: no symbols, and no .comment section, which
# only names the compilers.
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
    sections=$(readelf -SW "$file")
    ! grep -qE '\] \.comment ' <<< "$sections" || fail "${file#"$out/root"} keeps .comment"
    ! grep -qE '\] \.symtab ' <<< "$sections" || fail "${file#"$out/root"} is not stripped"
done < <(find "$out/root" -type f -print0)

# Everything lives under /usr.
extra=$(cd "$out/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$extra" ] || fail "outside /usr: $extra"

# The programs, the manual pages and the changelog name the package's version.
"$here/check-tree.sh" "$out/root/usr" /usr "$manifest" "$(dpkg-deb -f "$deb" Version)" ||
    failures=$((failures + 1))
exit $((failures > 0))
