#!/usr/bin/env bash
# Pictures of the windows as the program shows them on a real X display (Xvfb): the main window
# in Russian and in English, and the name-conflict dialog in both, met in a real run.
#   BUILD_DIR  the build folder holding vantor (default: build)
#   OUT        where the PNG files go (default: $BUILD_DIR/screenshots)
# Needs Xvfb, xdotool and ImageMagick's import (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
out="${OUT:-$build_dir/screenshots}"
program="$(pwd)/$build_dir/vantor"
if [ ! -x "$program" ]; then
    echo "screenshots: $program is missing; build first (scripts/build.sh)" >&2
    exit 1
fi
for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null; then
        echo "screenshots: $tool is missing (scripts/deps.sh installs it)" >&2
        exit 1
    fi
done
mkdir -p "$out"
# xdotool matches window titles in the encoding of the locale, and the program names its windows
# in its own: Cyrillic titles need a UTF-8 locale on both sides (C.UTF-8 is always there).
export LC_ALL=C.UTF-8

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

files="$work/photos"
mkdir -p "$files"
for name in "Отпуск 001.jpg" "Отпуск 002.jpg" "Отпуск 003.jpg"; do
    printf 'x' >"$files/$name"
done

# A data folder of its own: two scripts, the second one naming every file alike.
settings() {
    local home="$1" last="$2"
    mkdir -p "$home"
    printf '[Main]\r\nScriptVer=2.0\r\nDir1=%s/\r\nLastTemplate=%s\r\nMasks=*.jpg\r\n\r\n' \
        "$files" "$last" >"$home/Vantor.ini"
    printf '[Script1]\r\nName=Фото по дате\r\nline1=RegDown    [Ext ]:\r\nline2=Replace    [Name]: Отпуск|Море\r\nline3=Counter123 [Name]: 1|9999|3|%%name%%_%%count%%\r\n\r\n' >>"$home/Vantor.ini"
    printf '[Script2]\r\nName=Одно имя\r\nline1=RegExp     [Name]: ^.*$|album\r\n' >>"$home/Vantor.ini"
}

# Waits for a window whose title matches and prints its id.
wait_window() {
    local title="$1"
    for _ in $(seq 100); do
        local id
        id="$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)"
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "screenshots: no window '$title' appeared; the windows shown:" >&2
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "  $(xdotool getwindowname "$id")" >&2
    done
    return 1
}

shoot() {
    local id="$1" file="$2"
    sleep 0.5 # let it paint
    import -window "$id" "$out/$file"
    echo "$out/$file"
}

start() {
    local home="$1" lang="$2"
    VANTOR_HOME="$home" LANG="$lang" LC_ALL="" LC_MESSAGES="" QT_QPA_PLATFORM=xcb \
        "$program" >"$work/vantor.log" 2>&1 &
    app_pid=$!
}

stop() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

for lang in ru en; do
    case "$lang" in
    ru) locale=C.UTF-8 conflict_title="Ошибка, файл существует" ;;
    en) locale=en_US.UTF-8 conflict_title="File exists" ;;
    esac

    settings "$work/home-$lang" 0
    start "$work/home-$lang" "$locale"
    main_window="$(wait_window '^Vantor [0-9]')"
    shoot "$main_window" "main-$lang.png"
    stop

    # A run whose every file wants the same name: the second file meets the conflict dialog.
    settings "$work/home-$lang-conflict" 1
    start "$work/home-$lang-conflict" "$locale"
    main_window="$(wait_window '^Vantor [0-9]')"
    sleep 1
    # Without a window manager the window is made active by a click (on the frame's title).
    xdotool mousemove --window "$main_window" 40 6 click 1
    sleep 0.3
    xdotool key F5
    dialog="$(wait_window "^$conflict_title\$")"
    shoot "$dialog" "conflict-$lang.png"
    stop
    rm -f "$files"/album.jpg
    for name in "Отпуск 001.jpg" "Отпуск 002.jpg" "Отпуск 003.jpg"; do
        printf 'x' >"$files/$name"
    done
    rm -f "$files"/_tmp_out_*
done
