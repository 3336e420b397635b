#!/usr/bin/env bash
# Fails when a lower folder includes a higher one. The layers, from the bottom: the core
# (passport/, the C++ standard library only), the shell (app/), the form (ui/), the program's
# entry (app/main/); the collector (tools/) stands on the core alone.
#   layers_test.sh SOURCE_DIR
set -u
cd "$1" || exit 2
failures=0

# forbid FOLDER WHAT PATTERN [GREP OPTIONS...]: FOLDER must not include what PATTERN matches.
forbid() {
    local folder=$1 what=$2 pattern=$3
    shift 3
    local found
    found=$(grep -rnE --include='*.h' --include='*.cpp' "$@" \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$folder")
    if [ -n "$found" ]; then
        echo "FAIL $folder/ includes $what:"
        echo "$found" | sed 's/^/     /'
        failures=$((failures + 1))
    else
        echo "ok   $folder/ includes nothing of $what"
    fi
}

forbid passport "app/, ui/ or tools/" 'app/|ui/|tools/'
forbid passport "Qt" 'Q[A-Za-z]+>|Qt[A-Za-z]*/'
forbid app "ui/ or tools/" 'ui/|tools/' --exclude-dir=main
forbid app/main "tools/" 'tools/'
forbid ui "app/main/ or tools/" 'app/main/|tools/'
forbid tools "app/ or ui/" 'app/|ui/'

[ $failures -eq 0 ]
