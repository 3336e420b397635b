#!/usr/bin/env bash
# Checks an installed tree: check-tree.sh TREE PREFIX MANIFEST VERSION
# TREE is where the prefix's files are now, PREFIX the prefix they were installed for (where the
# desktop entry expects them), MANIFEST the list of files relative to the prefix, VERSION the one
# that both programs and the changelog must name.
set -uo pipefail
tree=$1 prefix=$2 manifest=$3 version=$4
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
launcher=$(pick '/passport-launcher$')
desktop=$(pick '^.*/applications/[^/]+\.desktop$')

# Both programs, each with its version and its manual page.
for name in passport passport-collect; do
    program=$(pick "(^|/)bin/$name\$")
    [ -x "$tree/$program" ] || { fail "not executable: $name"; continue; }
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$tree/$program" --version 2>&1)
    [ "$said" = "$name $version" ] || fail "$name --version says '$said', not '$name $version'"
    [ -n "$(pick "/man/man1/$name\.1\.gz\$")" ] || fail "$name has no manual page"
    [ -n "$(pick "/man/ru/man1/$name\.1\.gz\$")" ] || fail "$name has no Russian manual page"
done
[ -x "$tree/$launcher" ] || fail "not executable: $launcher"

# Manual pages: compressed with no name or time inside (the same bytes on every build), read by
# man without a warning, with the usual sections, in English and in Russian.
# check_pages PATTERN SECTION...
check_pages() {
    local pattern=$1 page
    shift
    for page in $(pick "$pattern"); do
        header=$(od -An -tx1 -N8 "$tree/$page" | tr -d ' \n')
        [ "${header:0:4}" = 1f8b ] || { fail "$page: not gzip"; continue; }
        [ $((16#${header:6:2} & 8)) -eq 0 ] && [ "${header:8:8}" = 00000000 ] ||
            fail "$page: gzip keeps a file name or a time"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$tree/$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
        sections=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$tree/$page" 2>/dev/null | grep -E '^[^ ]')
        for section in "$@"; do
            grep -qxF "$section" <<< "$sections" || fail "$page: no $section"
        done
    done
}
check_pages '/man/man[1-9]/[^/]+\.gz$' NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES
check_pages '/man/ru/man[1-9]/[^/]+\.gz$' ИМЯ ОБЗОР ОПИСАНИЕ ПАРАМЕТРЫ 'КОД ВЫХОДА' ФАЙЛЫ ПРИМЕРЫ

# Debian's files: the copyright in the machine-readable format, and the changelog, compressed,
# whose newest entry is this version.
copyright=$(pick '^.*/doc/passport/copyright$')
changelog=$(pick '^.*/doc/passport/changelog\.gz$')
head -n 1 "$tree/$copyright" |
    grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$copyright: not in the machine-readable format"
newest=$(zcat "$tree/$changelog" | head -n 1)
[[ $newest == "passport ($version) "* ]] || fail "$changelog begins '$newest'"

# The menu runs the launcher where this tree puts it, with the file to open, and shows an icon that
# the tree holds: the scalable one and PNGs of several sizes.
exec_line=$(grep -m1 '^Exec=' "$tree/$desktop")
[ "$exec_line" = "Exec=\"$prefix/$launcher\" %f" ] ||
    fail "$desktop: $exec_line, not $prefix/$launcher %f"
icon=$(grep -m1 '^Icon=' "$tree/$desktop" | cut -d= -f2)
[ -n "$(pick "/icons/hicolor/scalable/apps/$icon\.svg$")" ] || fail "no scalable icon $icon"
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
