#!/usr/bin/env bash
# The program's MIME type among the programs of a usual desktop: mime.sh ROOT PASSPORT
# ROOT is an unpacked .deb, PASSPORT a saved passport. Two data folders hold the usual text
# editors' menu entries and the freedesktop MIME types, the second one the package's menu entry
# and MIME type as well. With no list of defaults, as on a fresh desktop, the package must leave
# the default program of text/plain and of its kinds as it was, through xdg-mime and through GIO;
# passports must get the package's type, whose one program is this one, and other text files
# must keep theirs.
set -uo pipefail
root=$1 passport=$2
for tool in update-mime-database update-desktop-database xdg-mime gio mimetype; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mime_package=$(ls "$root"/usr/share/mime/packages/*.xml 2>/dev/null)
desktop=$(ls "$root"/usr/share/applications/*.desktop)
if [ -z "$mime_package" ]; then
    fail "the package installs no MIME type of its own"
    type=
else
    type=$(grep -o -m1 '<mime-type type="[^"]*"' "$mime_package" | cut -d'"' -f2)
    claimed=$(grep -m1 '^MimeType=' "$desktop")
    [ "$claimed" = "MimeType=$type;" ] || fail "$desktop claims '$claimed', not $type alone"
fi

# The usual text editors of Debian's desktops, each claiming plain text. GIO takes a menu entry
# only when its program exists, so each names a stand-in that does.
editors=(vim org.gnome.TextEditor org.gnome.gedit org.kde.kate org.xfce.mousepad pluma xed)
mkdir -p "$tmp/bin"
ln -s /bin/true "$tmp/bin/editor"
# applications DIR [EDITOR...]: a folder of menu entries, and its cache as a package's trigger
# would make it.
applications() {
    local dir=$1 editor
    shift
    mkdir -p "$dir/applications"
    for editor in "$@"; do
        printf '%s\n' '[Desktop Entry]' Type=Application "Name=$editor" \
            "Exec=$tmp/bin/editor %F" 'MimeType=text/plain;' > "$dir/applications/$editor.desktop"
    done
    update-desktop-database "$dir/applications"
}
# The package's entry starts its launcher where the unpacked tree has it.
sed "s|^Exec=\"|Exec=\"$root|" "$desktop" > "$tmp/$(basename "$desktop")"
mime() {
    local dir=$1
    shift
    mkdir -p "$dir/mime/packages"
    cp /usr/share/mime/packages/freedesktop.org.xml "$@" "$dir/mime/packages/"
    XDG_DATA_DIRS=$dir update-mime-database "$dir/mime" || fail "update-mime-database"
}
mime "$tmp/mime-before"
mime "$tmp/mime-after" ${mime_package:+"$mime_package"}

# on BEFORE|AFTER APPS DESKTOP COMMAND...: runs a command with the MIME types of before or after,
# the menu entries in APPS and no list of defaults anywhere, as on a fresh desktop of the kind
# named (none: xdg-mime then uses its own rules), in a UTF-8 locale as desktops run.
on() {
    local when=$1 apps=$2 session=$3
    shift 3
    local home=$tmp/home/$when
    mkdir -p "$home"
    env -i PATH="$PATH" LC_ALL=C.UTF-8 HOME="$home" XDG_DATA_HOME="$home/.local/share" \
        XDG_CONFIG_HOME="$home/.config" XDG_CONFIG_DIRS="$home/xdg" \
        XDG_DATA_DIRS="$apps:$tmp/mime-$when" XDG_CURRENT_DESKTOP="$session" "$@" 2>/dev/null
}

# The default programs of plain text and of two of its kinds, on a desktop with each editor
# alone and with all of them, before the package and after it.
for editor in "${editors[@]}" all; do
    case $editor in
        all) set -- "${editors[@]}" ;;
        *) set -- "$editor" ;;
    esac
    applications "$tmp/apps-$editor-before" "$@"
    applications "$tmp/apps-$editor-after" "$@"
    cp "$tmp/$(basename "$desktop")" "$tmp/apps-$editor-after/applications/"
    update-desktop-database "$tmp/apps-$editor-after/applications"
    before=$(on before "$tmp/apps-$editor-before" '' xdg-mime query default text/plain)
    after=$(on after "$tmp/apps-$editor-after" '' xdg-mime query default text/plain)
    echo "$editor: xdg-mime query default text/plain: before '$before', after '$after'"
    [ -n "$before" ] || fail "$editor: no default for text/plain"
    [ "$before" = "$after" ] || fail "$editor: the default of text/plain became '$after'"
    for kind in text/plain text/x-log text/csv; do
        before=$(on before "$tmp/apps-$editor-before" GNOME gio mime "$kind" | head -n 1)
        after=$(on after "$tmp/apps-$editor-after" GNOME gio mime "$kind" | head -n 1)
        [ "$before" = "$after" ] || fail "$editor: GIO's default of $kind became '$after'"
    done
done
apps=$tmp/apps-all-after

# Files by type: through GIO (GNOME and the desktops built on it) and through File::MimeInfo
# (xdg-mime with no desktop). A passport is one by its name or by its first lines; an ordinary
# text file and a table keep the type they had.
mkdir "$tmp/files"
cp "$passport" "$tmp/files/550123.txt"
cp "$passport" "$tmp/files/паспорт для проверки.txt"
printf 'Список работ\r\n' > "$tmp/files/notes.txt"
printf 'a,b\r\n1,2\r\n' > "$tmp/files/table.csv"
for session in GNOME ''; do
    for f in 550123.txt 'паспорт для проверки.txt' notes.txt table.csv; do
        was=$(on before "$apps" "$session" xdg-mime query filetype "$tmp/files/$f")
        is=$(on after "$apps" "$session" xdg-mime query filetype "$tmp/files/$f")
        echo "xdg-mime query filetype '$f' (${session:-no desktop}): before $was, after $is"
        case $f in
            *.csv | notes.txt) [ "$is" = "$was" ] || fail "'$f' became $is" ;;
            *) [ -n "$type" ] && [ "$is" = "$type" ] || fail "'$f' is $is, not a passport" ;;
        esac
    done
done

# The program is offered for passports, and is their default program.
if [ -n "$type" ]; then
    program=$(basename "$desktop")
    offered=$(on after "$apps" GNOME gio mime "$type")
    echo "$offered"
    [ "$(head -n 1 <<< "$offered")" = "Default application for “$type”: $program" ] ||
        fail "GIO: $program is not the default for $type"
    default=$(on after "$apps" '' xdg-mime query default "$type")
    [ "$default" = "$program" ] || fail "xdg-mime: the default for $type is '$default'"
fi
exit $((failures > 0))
