#!/usr/bin/env bash
# Runs the freedesktop validators over an installed tree: validate.sh desktop|metainfo TREE MANIFEST
set -euo pipefail
kind=$1 tree=$2 manifest=$3
case "$kind" in
    desktop)
        file=$(grep -E '/applications/[^/]+\.desktop$' "$manifest")
        # Hints pass (two main categories put the entry in both menus, as wanted); anything
        # stronger fails.
        report=$(desktop-file-validate "$tree/$file") || { echo "$report"; exit 1; }
        echo "$report"
        ! grep -vE '^[^:]+: hint: ' <<< "$report" | grep -q .
        ;;
    metainfo)
        file=$(grep -E '/metainfo/[^/]+\.metainfo\.xml$' "$manifest")
        appstreamcli validate --no-net "$tree/$file"
        ;;
    *)
        echo "usage: $0 desktop|metainfo TREE MANIFEST" >&2
        exit 2
        ;;
esac
