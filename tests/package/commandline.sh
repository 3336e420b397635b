#!/usr/bin/env bash
# The command lines of the installed programs, with no display to connect to: commandline.sh BIN
# --help and --version answer on standard output without one; a bad option, or a second file, is
# refused with exit code 2; one argument that is no option is accepted, so the GUI goes on to start
# and, with no display, fails with exit code 1.
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# shows FILE PATTERN LINES: an empty pattern wants an empty stream; otherwise the first line
# (LINES=1) or some line (LINES=all) must match the pattern.
shows() {
    if [ -z "$2" ]; then
        [ ! -s "$1" ]
    elif [ "$3" = 1 ]; then
        head -n 1 "$1" | grep -qE "^$2"
    else
        grep -qE "^$2" "$1"
    fi
}

# check PROGRAM CODE STDOUT STDERR ARGS...: the exit code, the first line of standard output and
# some line of standard error.
check() {
    local program=$1 code=$2 out=$3 err=$4
    shift 4
    # X11 with no display: a start fails at once, whatever desktop the tests run on.
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/$program" "$@" \
        >"$tmp/out" 2>"$tmp/err" </dev/null
    local rc=$? problem=
    if [ $rc -ne "$code" ]; then
        problem="exit code $rc, not $code"
    elif ! shows "$tmp/out" "$out" 1; then
        problem="standard output '$(head -c 300 "$tmp/out")'"
    elif ! shows "$tmp/err" "$err" all; then
        problem="standard error '$(head -c 300 "$tmp/err")'"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL $program $*: $problem"
        failures=$((failures + 1))
    else
        echo "ok   $program $*"
    fi
}

usage='Использование: passport '
version='passport [0-9]'
refused='passport: неизвестный ключ '
check passport 0 "$usage" '' --help
check passport 0 "$usage" '' -h
check passport 0 "$usage" '' --version --help
check passport 0 "$version" '' --version
check passport 2 '' "${refused}--bogus" --bogus
check passport 2 '' "${refused}--bogus" --help --bogus
check passport 2 '' "${refused}-platform" -platform offscreen
check passport 2 '' "${refused}--versio" --versio
check passport 2 '' "${refused}-\$" -
check passport 1 '' 'Exception ' 550000.txt
check passport 1 '' 'Exception ' -- --help
check passport 2 '' 'passport: можно открыть только один файл паспорта' 550000.txt 550001.txt

check passport 2 '' "passport: лишний аргумент при ключе --version: extra" --version extra
check passport 2 '' "passport: лишний аргумент при ключе --help: 550000.txt" --help 550000.txt

check passport-collect 0 'Использование: passport-collect ' '' --help
check passport-collect 0 'passport-collect [0-9]' '' --version
check passport-collect 2 '' 'passport-collect: неизвестный ключ --bogus' --bogus dir

# A refused command line gets its message, the synopsis and where the help is, in a few lines:
# not the whole help.
for program in passport passport-collect; do
    "$bin/$program" --bogus >/dev/null 2>"$tmp/err" </dev/null
    lines=$(wc -l < "$tmp/err")
    if ! grep -q "^Использование: $program " "$tmp/err" ||
        [ "$(tail -n 1 "$tmp/err")" != "Справка: $program --help" ] || [ "$lines" -gt 4 ]; then
        echo "FAIL $program --bogus: not the short form, $lines lines: $(head -c 300 "$tmp/err")"
        failures=$((failures + 1))
    else
        echo "ok   $program --bogus: the short form, $lines lines"
    fi
done

# The help names every option, in its long form too.
for option in --version --help --output --delimiter; do
    grep -q -- "$option" < <("$bin/passport-collect" --help) || {
        echo "FAIL passport-collect --help does not name $option"
        failures=$((failures + 1))
    }
done

[ $failures -eq 0 ]
