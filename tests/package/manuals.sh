#!/usr/bin/env bash
# The manual pages in both languages against each other and against the programs' --help:
#   manuals.sh TREE
# TREE is an installed prefix (an unpacked .deb's usr). For each program the English page and the
# Russian one must document the same options and the same exit codes, and --help must name the
# same ones (all but "--", which ends the options). The Russian pages must be found by a Russian
# word, as apropos finds them once man-db has indexed them.
set -uo pipefail
tree=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# render PAGE: the page as man shows it, wide enough that no term wraps.
render() { LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$1" 2>/dev/null; }
# section HEADING: the lines of standard input under that section heading.
section() { awk -v heading="$1" '/^[^ ]/ { inside = ($0 == heading); next } inside'; }
# terms: the terms of a section's list, the lines that a deeper indented description follows.
terms() {
    awk '/^           / && previous ~ /^       [^ ]/ { print previous } { previous = $0 }'
}
# The options of a list of terms (the words before a description), one a line, without values.
options() { grep -oE '(^|[ ,])--?[A-Za-z]?[A-Za-z-]*' | sed 's/^[ ,]//' | sort -u; }

# documented PAGE OPTIONS_HEADING EXIT_HEADING: "options: ..." and "exit codes: ..." of a page.
documented() {
    local text
    text=$(render "$1")
    echo "options: $(section "$2" <<< "$text" | terms | options | paste -sd ' ')"
    echo "exit codes: $(section "$3" <<< "$text" | terms | grep -E '^ *[0-9]+$' | tr -d ' ' |
        paste -sd ' ')"
}

for program in passport passport-collect; do
    en=$tree/share/man/man1/$program.1.gz
    ru=$tree/share/man/ru/man1/$program.1.gz
    [ -f "$ru" ] || { fail "$program has no Russian manual page"; continue; }
    documented "$en" OPTIONS 'EXIT STATUS' > "$tmp/en"
    documented "$ru" ПАРАМЕТРЫ 'КОД ВЫХОДА' > "$tmp/ru"

    # The help: its option terms are what stands before the first gap of two blanks.
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tree/bin/$program" --help)
    {
        echo "options: $( (echo '--'; grep -E '^  -' <<< "$help" | sed -E 's/^  (([^ ]| [^ ])*).*/\1/' |
            options) | sort -u | paste -sd ' ')"
        echo "exit codes: $(sed -n '/^Код выхода:/,$p' <<< "$help" |
            grep -oE '(^|[ (:,])[0-9]+ —' | grep -oE '[0-9]+' | paste -sd ' ')"
    } > "$tmp/help"

    echo "$program, English page: $(paste -sd ';' "$tmp/en")"
    diff -u --label English --label Russian "$tmp/en" "$tmp/ru" ||
        fail "$program: the Russian page documents other options or exit codes"
    diff -u --label 'English page' --label '--help' "$tmp/en" "$tmp/help" ||
        fail "$program: --help names other options or exit codes than the manual page"
    grep -q '^options: .*--help' "$tmp/en" && grep -q '^exit codes: 0 ' "$tmp/en" ||
        fail "$program: no options or exit codes found in $en"
done

# apropos in Russian: the index that man-db makes of the Russian pages, searched for a word.
if command -v mandb >/dev/null && [ -d "$tree/share/man/ru" ]; then
    cp -r "$tree/share/man/ru" "$tmp/ru-man"
    mandb -q "$tmp/ru-man" 2>/dev/null
    found=$(LC_ALL=C.UTF-8 apropos -M "$tmp/ru-man" паспорт)
    echo "apropos паспорт: $found"
    for program in passport passport-collect; do
        grep -q "^$program (1) " <<< "$found" || fail "apropos паспорт does not find $program"
    done
fi
exit $((failures > 0))
