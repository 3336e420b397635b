#!/usr/bin/env bash
# Runs CTest in each build tree given, every tree to its end even when an earlier one failed,
# then says how each went. Exits 1 when any tree had a failing test.
#   run-tests.sh JOBS TREE...
set -u
jobs=$1
shift

summary=()
failed=0
for tree in "$@"; do
    echo "== Tests in $tree"
    log=$(mktemp)
    (cd "$tree" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$log"
    code=${PIPESTATUS[0]}
    result=$(grep -E 'tests passed' "$log" | tail -n 1)
    rm -f "$log"
    summary+=("$tree: ${result:-no test ran} (ctest exit code $code)")
    [ "$code" -eq 0 ] || failed=1
done

echo
echo "== Summary"
printf '   %s\n' "${summary[@]}"
exit $failed
