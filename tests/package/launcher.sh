#!/usr/bin/env bash
# The menu's launcher from a .deb unpacked under ROOT, where it cannot do what it wants, with no
# display (the program then fails at once): launcher.sh ROOT
# Its own messages must be Russian, as the program's are, and name the folder; with no documents
# folder configured, the passport folder is made in the home folder.
set -uo pipefail
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
launcher=$root$(grep -m1 '^Exec=' "$root"/usr/share/applications/*.desktop |
    sed 's/^Exec="\(.*\)" %f$/\1/')

# run CASE [ARGS...]: the launcher in a home folder of its own; its messages in $tmp/CASE.err.
run() {
    local name=$1
    shift
    export HOME=$tmp/$name XDG_CONFIG_HOME=$tmp/$name/.config
    mkdir -p "$XDG_CONFIG_HOME"
    [ -z "${documents-}" ] ||
        echo "XDG_DOCUMENTS_DIR=\"$documents\"" > "$XDG_CONFIG_HOME/user-dirs.dirs"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$launcher" "$@" \
        >/dev/null 2>"$tmp/$name.err" </dev/null
    grep '^passport: ' "$tmp/$name.err" > "$tmp/$name.own"
    echo "$name: $(paste -sd '|' "$tmp/$name.own")"
    # Without the names of folders and files, no word of the launcher's own is Latin.
    if sed "s/^passport: //; s|$tmp[^;]*||g" "$tmp/$name.own" | grep '[A-Za-z]'; then
        fail "$name: a message of the launcher's is not Russian"
    fi
}
# says CASE LINE: the launcher said that line.
says() { grep -qxF "$2" "$tmp/$1.own" || fail "$1: does not say '$2'"; }

# A file whose folder is not there: said, and the program starts in the passport folder.
documents='$HOME/Документы'
file="$tmp/нет такой папки/550123.txt"
run gone "$file"
says gone "passport: не удалось перейти в папку файла $file"
# Without xdg-user-dir the launcher knows no documents folder, and uses the home folder.
if command -v xdg-user-dir >/dev/null; then
    [ -d "$tmp/gone/Документы/Паспорта работ" ] || fail "gone: no passport folder in the documents"
else
    echo "xdg-user-dir is not installed: the documents folder is not tried"
fi

# A documents folder that cannot hold the passport folder: said, and the home folder is used.
mkdir -p "$tmp/blocked"
touch "$tmp/blocked/Документы" "$tmp/blocked/Паспорта работ"
run blocked
command -v xdg-user-dir >/dev/null || sed -i 's|/Документы/|/|' "$tmp/blocked.own"
says blocked "passport: не удалось использовать папку $tmp/blocked/Документы/Паспорта работ; паспорта будут записаны в $tmp/blocked"

# No documents folder configured: the passport folder is made in the home folder.
documents=
run plain
[ -d "$tmp/plain/Паспорта работ" ] || fail "plain: no ~/Паспорта работ"
[ ! -s "$tmp/plain.own" ] || fail "plain: the launcher complains"
exit $((failures > 0))
