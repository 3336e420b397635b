#!/usr/bin/env bash
# The groups of Debian packages that scripts/install-deps.sh installs for each make target, against
# the .deb that build-deb.sh made: deps.sh SOURCE_DIR OUT
# make run installs the run group and everything apt brings with it: that must hold what the
# package's programs need at run time, and none of the test stack. Each group adds to the run
# group, so no package is named twice, and every group that make test installed is installed.
set -uo pipefail
source=$1 out=$2
script=$source/scripts/install-deps.sh
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

list() { "$script" --list "$@" | sort -u; }
run=$(list run)
[ -n "$run" ] || { fail "install-deps.sh --list run names no package"; exit 1; }
echo "run: $(paste -sd ' ' <<< "$run")"
for group in package test bench windows; do
    members=$(list "$group") || fail "no group $group"
    echo "$group: $(paste -sd ' ' <<< "$members")"
    twice=$(comm -12 <(echo "$run") <(echo "$members"))
    [ -z "$twice" ] || fail "$group names what run installs already: $twice"
done
"$script" --list nonsense >/dev/null 2>&1 && fail "an unknown group is accepted"

# What apt installs for the run group: its packages and all that they depend on.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $run | grep -v '^[ <]' | sort -u)
echo "make run installs at most $(wc -l <<< "$closure") packages"

# The libraries and the font that the package depends on, that is what the programs run with.
deb=$(ls "$out"/*.deb)
for package in $(dpkg-deb -f "$deb" Depends | sed 's/ *([^)]*)//g; s/ *|[^,]*//g; s/, */ /g'); do
    grep -qxF "$package" <<< "$closure" || fail "make run does not install $package, which the package needs"
done

# The test stack: the office suite, the Wayland compositor, the other window managers, lintian,
# the test and benchmark libraries, the X server of the tests. Each is in some later group.
everything=$(list run package test bench windows)
for package in libreoffice-calc-nogui weston openbox xfwm4 metacity lintian libgtest-dev \
    libgmock-dev libbenchmark-dev python3-openpyxl xvfb; do
    grep -qxF "$package" <<< "$closure" && fail "make run installs $package"
    grep -qxF "$package" <<< "$everything" || fail "no group installs $package"
done

# make test installed these groups: a name that is no package would not be installed.
for package in $(list run package test); do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        fail "$package, which make test installs, is not installed"
done
exit $((failures > 0))
