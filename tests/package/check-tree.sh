#!/usr/bin/env bash
# Checks an installed tree: check-tree.sh TREE PREFIX MANIFEST
# TREE is where the prefix's files are now, PREFIX the prefix they were installed for (where the
# desktop entry expects them), MANIFEST the list of files relative to the prefix.
set -uo pipefail
tree=$1 prefix=$2 manifest=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mapfile -t files < "$manifest"
[ ${#files[@]} -gt 0 ] || fail "$manifest lists no files"
for f in "${files[@]}"; do
    [ -f "$tree/$f" ] && [ -s "$tree/$f" ] || fail "missing or empty: $f"
done

# Nothing beyond the list.
while IFS= read -r f; do
    printf '%s\n' "${files[@]}" | grep -qxF "$f" || fail "not in the list: $f"
done < <(cd "$tree" && find . -type f -o -type l | sed 's|^\./||')

pick() { printf '%s\n' "${files[@]}" | grep -E "$1"; }
program=$(pick '(^|/)bin/passport$')
launcher=$(pick '/passport-launcher$')
desktop=$(pick '^.*/applications/[^/]+\.desktop$')
for f in "$program" "$launcher"; do
    [ -x "$tree/$f" ] || fail "not executable: $f"
done

# The menu runs the launcher where this tree puts it, and shows an icon that the tree holds.
exec_line=$(grep -m1 '^Exec=' "$tree/$desktop")
[ "$exec_line" = "Exec=\"$prefix/$launcher\"" ] || fail "$desktop: $exec_line, not $prefix/$launcher"
icon=$(grep -m1 '^Icon=' "$tree/$desktop" | cut -d= -f2)
icons=$(pick "/icons/hicolor/[0-9]+x[0-9]+/apps/$icon\.png$")
[ -n "$icons" ] || fail "$desktop: no icon $icon in the tree"
[ "$(wc -l <<< "$icons")" -ge 2 ] || fail "icon $icon: one size only"

# Each icon is a PNG of the size its folder names.
for f in $icons; do
    size=$(basename "$(dirname "$(dirname "$f")")")
    header=$(od -An -tx1 -j0 -N24 "$tree/$f" | tr -d ' \n')
    [ "${header:0:16}" = 89504e470d0a1a0a ] || { fail "$f: not a PNG"; continue; }
    actual="$((16#${header:32:8}))x$((16#${header:40:8}))"
    [ "$actual" = "$size" ] || fail "$f: $actual, not $size"
done

[ $failures -eq 0 ] && echo "ok: ${#files[@]} files in $tree"
exit $((failures > 0))
