#!/usr/bin/env bash
# Fails when a lower folder includes a higher one. The layers, from the bottom: the core
# (passport/, the C++ standard library only), what the front ends share (frontend/, the core and
# the C++ standard library only, no toolkit), the shell (shell/), the form (form/), the program
# (app/); the collector (tools/) stands on the core alone, and its table writers and worker pool
# (tools/collect/sheet/, tools/collect/pool/) on nothing of it or of the core.
#   layers_test.sh SOURCE_DIR
set -u
cd "$1" || exit 2
failures=0

# forbid FOLDER WHAT PATTERN: FOLDER must not include what PATTERN matches.
forbid() {
    local folder=$1 what=$2 pattern=$3
    local found
    found=$(grep -rnE --include='*.h' --include='*.cpp' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$folder")
    if [ -n "$found" ]; then
        echo "FAIL $folder/ includes $what:"
        echo "$found" | sed 's/^/     /'
        failures=$((failures + 1))
    else
        echo "ok   $folder/ includes nothing of $what"
    fi
}

qt='Q[A-Za-z]+>|Qt[A-Za-z]*/'
win32='windows\.h>|commctrl\.h>|[a-z]+32\.h>'
forbid passport "frontend/, shell/, form/, app/ or tools/" 'frontend/|shell/|form/|app/|tools/'
forbid passport "Qt" "$qt"
forbid frontend "shell/, form/, app/ or tools/" 'shell/|form/|app/|tools/'
forbid frontend "Qt or Win32" "$qt|$win32"
forbid shell "form/, app/ or tools/" 'form/|app/|tools/'
forbid form "app/ or tools/" 'app/|tools/'
forbid app "tools/" 'tools/'
forbid tools "frontend/, shell/, form/ or app/" 'frontend/|shell/|form/|app/'
forbid tools "Qt" "$qt"
forbid tools/collect/sheet "the core or the rest of the collector" 'passport/|tools/collect/[a-z_]+\.h'
forbid tools/collect/pool "the core, the sheet or the rest of the collector" \
    'passport/|tools/collect/(sheet/|[a-z_]+\.h)'

[ $failures -eq 0 ]
