#!/usr/bin/env bash
# Fails when a lower folder includes a higher one. The layers, from the bottom: the core
# (passport/, the C++ standard library only), what the front ends share (frontend/, the core and
# the C++ standard library only, no toolkit), and on it two front ends side by side, which know
# nothing of each other: the Qt one (the shell in shell/, the form in form/, the program in app/)
# and the Win32 one (win32/shell/, win32/form/, win32/app/, included as winshell/ and winform/);
# the collector (tools/) stands on the core alone, and its table writers and worker pool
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
windows='winshell/|winform/'
forbid passport "frontend/, a front end or tools/" "frontend/|shell/|form/|app/|tools/|$windows"
forbid passport "Qt" "$qt"
forbid frontend "a front end or tools/" "shell/|form/|app/|tools/|$windows"
forbid frontend "Qt or Win32" "$qt|$win32"
forbid shell "form/, app/, tools/ or the Win32 front end" "form/|app/|tools/|$windows"
forbid form "app/, tools/ or the Win32 front end" "app/|tools/|$windows"
forbid app "tools/ or the Win32 front end" "tools/|$windows"
forbid win32/shell "winform/, the Qt front end, tools/ or Qt" "winform/|shell/|form/|app/|tools/|$qt"
forbid win32/form "the Qt front end, tools/ or Qt" "shell/|form/|app/|tools/|$qt"
forbid win32/app "the Qt front end, tools/ or Qt" "shell/|form/|app/|tools/|$qt"
forbid tools "frontend/ or a front end" "frontend/|shell/|form/|app/|$windows"
forbid tools "Qt" "$qt"
forbid tools/collect/sheet "the core or the rest of the collector" 'passport/|tools/collect/[a-z_]+\.h'
forbid tools/collect/pool "the core, the sheet or the rest of the collector" \
    'passport/|tools/collect/(sheet/|[a-z_]+\.h)'

[ $failures -eq 0 ]
