#!/usr/bin/env bash
# Types a whole passport into the program on a real X server, the way a teacher would: fields
# reached by Tab, pages by Ctrl+Tab, radio buttons by the mouse. Then it presses the save button,
# closes the success box and compares the saved file with the expected bytes.
#   type-passport.sh PASSPORT FORM_GEOMETRY EXPECTED_FILE     (run it under tests/x11/with-x.sh)
# Set SHOTS_DIR to keep a screenshot of each filled page there.
set -euo pipefail

passport=$1
geometry=$2
expected=$3

for tool in xdotool xwininfo import cmp iconv setxkbmap; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

# The guillemets of the texts are on the German layout's keys: a character that no layout has
# would be typed through a key remapped on the fly, which loses it now and then.
setxkbmap -layout us,ru,de || exit 1

scratch=$(mktemp -d)
app_pid=
trap '[ -n "$app_pid" ] && kill $app_pid 2>/dev/null; rm -rf "$scratch"' EXIT
cd "$scratch"

# Where the radio buttons are, in window coordinates; the same fonts and style lay them out.
declare -A at
while read -r name x y; do
    at[$name]="$x $y"
done < <(QT_QPA_PLATFORM=offscreen "$geometry" rsub3 rcol)

wait_for() { # title
    local found
    if ! found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1); then
        echo "FAIL: no window \"$1\" appeared" >&2
        exit 1
    fi
    echo "$found"
}

"$passport" &
app_pid=$!
window=$(wait_for "Электронный паспорт работы")
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1

# Keys go to whatever has the focus in the active window, as from a keyboard.
type_text() { xdotool type --delay 40 -- "$1"; }
key() { xdotool key --delay 80 "$@"; sleep 0.2; }
# Chooses a radio button with a mouse click on its mark, and waits until the mark shows it chosen:
# the window manager holds a click back while it catches up with xdotool's keymap changes, and
# keys typed meanwhile would overtake it.
choose() { # name
    local x y origin_x origin_y
    read -r x y <<<"${at[$1]}"
    read -r origin_x origin_y < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.3
    xdotool click 1
    for _ in $(seq 150); do
        lightness=$(import -window root -crop "1x1+$((origin_x + x))+$((origin_y + y))" \
            -format '%[fx:int(255 * lightness)]' info:)
        [ "$lightness" -lt 128 ] && return 0
        sleep 0.1
    done
    echo "FAIL: the click did not choose $1" >&2
    exit 1
}
shot() { # name
    if [ -n "${SHOTS_DIR:-}" ]; then
        sleep 0.5
        import -window root "$SHOTS_DIR/$1.png"
    fi
}
# Tab to the next field and type its text; an empty text leaves the field empty.
field() { key Tab; [ -z "$1" ] || type_text "$1"; }

# Page 1: the focus starts on the tab strip, which takes no text. A first Cyrillic letter there
# lets the program catch up with xdotool's keymap change, which would else swallow one letter.
xdotool type --delay 200 "ж"
sleep 0.5
field "Модель ветряной мельницы «Ветерок»"
field "Действующая модель из дерева."
key Return
type_text "Крылья вращаются от вентилятора."
field "Поставить модель на стол"
key Return
type_text "и включить вентилятор."
key Return
field ""                                   # techno stays empty
field "г. Тверь, ул. Советская, д. 5"
field "veterok@example.ru"
field "+7 (4822) 12-34-56"
choose rsub3
key Tab space                              # addsub
field "550123"                             # ID
shot page1
key Tab Tab                                # Button1, then the tab strip

# Page 2: no kind chosen yet, so both panels are filled; then "Коллективная" hides the first.
key ctrl+Tab
field "Петров"
field "Илья"
field "7А"
field "Юные техники"
field "Кружок судомоделирования"
for text in "Смирнова" "Анна" "8Б" \
    "Кузнецов" "Орлова" "Денис" "Мария" "8В" "9А" \
    "Попов" "Олег" "7Б" "Волкова" "Ева" "6А" "Зайцев" "Иван" "10"; do
    field "$text"
done
choose rcol
shot page2

# Page 3 starts at the postal code; the focus was on a control, so it moves there.
key ctrl+Tab
type_text "170100"
field "Соколова"
field "Елена"
field "Викторовна"
field "г. Тверь, ул. Лесная, д. 2, кв. 14"
field "8-4822-55-66-77"
field "sokolova@example.ru"
field "педагог дополнительного образования"
shot page3

key ctrl+Tab
type_text "МОУ «Средняя школа № 1»"
field "Иванов Иван Иванович"
field "170000"
field "г. Тверь, пр. Ленина, д. 1"
field ""                                   # schphone stays empty
field "school1@example.ru"
shot page4

key Tab Tab Return                         # ID, Button1, press it
box=$(wait_for "Результат сохранения")
shot saved
xdotool windowactivate --sync "$box" 2>/dev/null || true
key Return
sleep 0.5
if xdotool search --onlyvisible --name "Результат сохранения" >/dev/null; then
    echo "FAIL: the success box did not close" >&2
    exit 1
fi
if ! kill -0 $app_pid 2>/dev/null; then
    echo "FAIL: the program ended" >&2
    exit 1
fi

if ! cmp "$expected" 550123.txt; then
    echo "FAIL: 550123.txt differs from $expected" >&2
    diff <(iconv -f CP1251 -t UTF-8 "$expected") <(iconv -f CP1251 -t UTF-8 550123.txt) >&2 || true
    exit 1
fi
echo "PASS: the typed passport was saved byte for byte"
