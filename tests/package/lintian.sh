#!/usr/bin/env bash
# Runs Debian's package checker over the .deb that build-deb.sh made: lintian.sh OUT
# Every tag fails, the pedantic, informational and experimental ones too. A tag that is to be
# accepted belongs, with a one-line reason, in the package's lintian overrides, never here.
set -uo pipefail
out=$1
if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed" >&2
    exit 77
fi
deb=$(ls "$out"/*.deb)
lintian --version
# lintian says once that it runs as root; that is how the tests run, not a finding.
lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$deb" \
    2> >(grep -v 'running with root privileges' >&2)
