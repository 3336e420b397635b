#!/usr/bin/env bash
# Runs the freedesktop validators over an installed tree:
#   validate.sh desktop|metainfo TREE MANIFEST VERSION
set -euo pipefail
kind=$1 tree=$2 manifest=$3 version=$4

# A web or mail address under a domain reserved for examples is a placeholder.
no_placeholder() {
    if grep -nE '(://|@)([^ <>"/]*\.)?example(\.[a-z]+)?([/ <>"]|$)' "$1"; then
        echo "FAIL: $1 names a placeholder address" >&2
        return 1
    fi
}

case "$kind" in
    desktop)
        file=$tree/$(grep -E '/applications/[^/]+\.desktop$' "$manifest")
        # Hints fail as well: two main categories, for one, put the entry twice in some menus.
        report=$(desktop-file-validate "$file") || { echo "$report"; exit 1; }
        [ -z "$report" ] || { echo "FAIL: $report" >&2; exit 1; }
        no_placeholder "$file"
        # Claims the passports' own MIME type, which the tree installs, and no other; and makes
        # the program the default of nothing: no list of defaults is installed.
        mime=$tree/$(grep -E '/mime/packages/[^/]+\.xml$' "$manifest")
        [ -f "$mime" ] || { echo "FAIL: the tree installs no MIME type" >&2; exit 1; }
        type=$(grep -o -m1 '<mime-type type="[^"]*"' "$mime" | cut -d'"' -f2)
        grep -qxF "MimeType=$type;" "$file" || {
            echo "FAIL: $file claims $(grep '^MimeType=' "$file"), not $type alone" >&2
            exit 1
        }
        if grep -E '(^|/)(mimeapps|defaults)\.list$' "$manifest"; then
            echo "FAIL: the tree makes the program a default" >&2
            exit 1
        fi
        ;;
    metainfo)
        file=$tree/$(grep -E '/metainfo/[^/]+\.metainfo\.xml$' "$manifest")
        # The whole validation, the network checks of every address included.
        urls=$(grep -oE 'https?://[^<"]+' "$file" || true)
        echo "addresses that the network checks fetch: ${urls:-none}"
        appstreamcli validate "$file"
        no_placeholder "$file"
        # The release is this version, dated as the changelog's newest entry.
        changelog=$(mktemp)
        trap 'rm -f "$changelog"' EXIT
        zcat "$tree/$(grep -E '/doc/passport/changelog\.gz$' "$manifest")" > "$changelog"
        date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
        grep -qF "<release version=\"$version\" date=\"$date\"" "$file" || {
            echo "FAIL: no release $version of $date in $file" >&2
            exit 1
        }
        ;;
    *)
        echo "usage: $0 desktop|metainfo TREE MANIFEST VERSION" >&2
        exit 2
        ;;
esac
