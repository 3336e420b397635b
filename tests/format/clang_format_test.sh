#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as the committed .clang-format says, and names
# the files. Skipped (77) outside a git checkout, without clang-format, or with another major
# version of it than the tree is formatted with, whose rules may differ.
#   clang_format_test.sh SOURCE_DIR CLANG_FORMAT
set -u
cd "$1" || exit 2
clang_format=$2
version=14

if [ ! -x "$clang_format" ]; then
    echo "SKIP: no clang-format (Debian package clang-format)"
    exit 77
fi
major=$("$clang_format" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$major" != "$version" ]; then
    echo "SKIP: the tree is formatted with clang-format $version; $clang_format is ${major:-unknown}"
    exit 77
fi
if ! files=$(git ls-files -- '*.cpp' '*.h' 2>/dev/null) || [ -z "$files" ]; then
    echo "SKIP: not a git checkout, so there are no tracked files to check"
    exit 77
fi

# One run over every file; each difference is reported as FILE:LINE:COLUMN: error: ...
report=$(xargs -d '\n' "$clang_format" --dry-run --Werror <<<"$files" 2>&1)
status=$?
unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)

count=$(wc -l <<<"$files")
if [ -n "$unformatted" ]; then
    echo "FAIL $(wc -l <<<"$unformatted") of $count files differ from .clang-format (clang-format -i FILE):"
    sed 's/^/     /' <<<"$unformatted"
    exit 1
fi
if [ $status -ne 0 ]; then
    echo "FAIL clang-format could not check the files:"
    sed 's/^/     /' <<<"$report"
    exit 1
fi
echo "ok   all $count tracked C++ files are formatted"
