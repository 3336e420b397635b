#!/usr/bin/env bash
# Runs Debian's package checker over the .deb that build-deb.sh made: lintian.sh OUT
# Errors and warnings fail; the informational tags are shown too, for the log. A tag that is to
# be accepted belongs, with a one-line reason, in the package's lintian overrides, never here.
set -uo pipefail
out=$1
if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed" >&2
    exit 77
fi
deb=$(ls "$out"/*.deb)
lintian --version
# lintian says once that it runs as root; that is how the tests run, not a finding.
lintian --display-info --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
