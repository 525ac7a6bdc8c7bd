#!/usr/bin/env bash
# Pictures of the windows as the program shows them on a real X display (Xvfb): the main window
# in Russian and in English at its default size, the name-conflict dialog in both, met in a real
# run, the list at the end of a run whose conflict was answered "Нет для всех", the window after
# that run (its status line) and made larger, the window's preview of a run in both languages
# and at twice the scale, and the undo history's list in both.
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
# in its own: Cyrillic titles need a UTF-8 locale on both sides (C.UTF-8 is always there). The
# language of the program is chosen by LANGUAGE, which needs no installed locale.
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
Xvfb "$DISPLAY" -screen 0 2560x1600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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
    local home="$1" last="$2" folder="${3:-$files}"
    mkdir -p "$home"
    printf '[Main]\r\nScriptVer=2.0\r\nDir1=%s/\r\nLastTemplate=%s\r\nMasks=*.jpg\r\n\r\n' \
        "$folder" "$last" >"$home/Vantor.ini"
    printf '[Script1]\r\nName=Фото по дате\r\nline1=RegDown    [Ext ]:\r\nline2=Replace    [Name]: Отпуск|Море\r\nline3=Counter123 [Name]: 1|9999|3|%%name%%_%%count%%\r\n\r\n' >>"$home/Vantor.ini"
    printf '[Script2]\r\nName=Одно имя\r\nline1=RegExp     [Name]: ^.*$|album\r\n' >>"$home/Vantor.ini"
}

# Waits for a window whose title matches (other than the window ids given after it) and prints
# its id.
wait_window() {
    local title="$1"
    shift
    for _ in $(seq 100); do
        local id="" candidate
        for candidate in $(xdotool search --onlyvisible --name "$title" 2>/dev/null || true); do
            case " $* " in
            *" $candidate "*) ;;
            *) id="$candidate" ;;
            esac
        done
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
    local home="$1" language="$2" scale="${3:-1}"
    VANTOR_HOME="$home" LANGUAGE="$language" LANG=C.UTF-8 LC_ALL="" LC_MESSAGES="" \
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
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
    ru) language=ru conflict_title="Ошибка, файл существует" ;;
    en) language=en conflict_title="File exists" ;;
    esac

    settings "$work/home-$lang" 0
    start "$work/home-$lang" "$language"
    main_window="$(wait_window '^Vantor [0-9]')"
    shoot "$main_window" "main-$lang.png"
    stop

    # A run whose every file wants the same name: the second file meets the conflict dialog.
    settings "$work/home-$lang-conflict" 1
    start "$work/home-$lang-conflict" "$language"
    main_window="$(wait_window '^Vantor [0-9]')"
    # F5 at once, before the window's preview is shown: such a run plans anew and asks at the
    # taken name (with the preview shown, GO would first point at the collision it shows).
    # Without a window manager the window is made active by a click (on the frame's title).
    xdotool mousemove --window "$main_window" 40 6 click 1 key F5
    dialog="$(wait_window "^$conflict_title\$")"
    shoot "$dialog" "conflict-$lang.png"
    stop
    rm -f "$files"/album.jpg
    for name in "Отпуск 001.jpg" "Отпуск 002.jpg" "Отпуск 003.jpg"; do
        printf 'x' >"$files/$name"
    done
    rm -f "$files"/_tmp_out_*
done

# "Нет для всех" at the first conflict of a run: the kept files in one list at its end.
many="$work/many"
mkdir -p "$many"
for n in 1 2 3 4 5 6; do
    printf 'x' >"$many/Отпуск 00$n.jpg"
done
home="$work/home-end-list"
mkdir -p "$home"
printf '[Main]\r\nScriptVer=2.0\r\nDir1=%s/\r\nLastTemplate=0\r\nMasks=*.jpg\r\nShowDoneMessage=1\r\n\r\n' \
    "$many" >"$home/Vantor.ini"
printf '[Script1]\r\nName=Одно имя\r\nline1=RegExp     [Name]: ^.*$|album\r\n' >>"$home/Vantor.ini"
start "$home" ru
main_window="$(wait_window '^Vantor [0-9]')"
xdotool mousemove --window "$main_window" 40 6 click 1 key F5
dialog="$(wait_window '^Ошибка, файл существует$')"
# The focus is on "Нет"; two tabs on is "Нет для всех".
xdotool key --window "$dialog" Tab Tab space
end_list="$(wait_window '^Vantor [0-9]' "$main_window")"
shoot "$end_list" "end-list-ru.png"
# Closed, the list leaves the run's summary in the status line.
xdotool key Return
sleep 0.3
shoot "$main_window" "after-run-ru.png"
# The window made larger: its lists take the room.
xdotool windowmove "$main_window" 20 20 windowsize "$main_window" 1100 640
shoot "$main_window" "main-ru-large.png"
stop

# The preview below the controls, once it is shown: what the run would do with every file, the
# name a folder holds marked.
preview_files="$work/preview"
mkdir -p "$preview_files/Море 002_002.jpg"
for n in 1 2 3 4 5; do
    printf 'x' >"$preview_files/Отпуск 00$n.jpg"
done
printf 'x' >"$preview_files/Документ.txt"
for shot in ru en ru-2x; do
    case "$shot" in
    ru) language=ru scale=1 ;;
    en) language=en scale=1 ;;
    ru-2x) language=ru scale=2 ;;
    esac
    settings "$work/home-preview-$shot" 0 "$preview_files"
    start "$work/home-preview-$shot" "$language" "$scale"
    main_window="$(wait_window '^Vantor [0-9]')"
    sleep 1.5
    shoot "$main_window" "preview-$shot.png"
    stop
done

# The undo history: three runs made without the window, the oldest undone since, in the window's
# list (Ctrl+H).
for lang in ru en; do
    case "$lang" in
    ru) history_title="История запусков" ;;
    en) history_title="Undo history" ;;
    esac
    home="$work/home-history-$lang"
    settings "$home" 0 "$work/history-$lang-1"
    for n in 1 2 3; do
        folder="$work/history-$lang-$n"
        mkdir -p "$folder"
        for m in 1 2 3 4; do
            printf 'x' >"$folder/Отпуск 00$m.jpg"
        done
        VANTOR_HOME="$home" LANGUAGE="$lang" "$program" --quiet --mask '*.jpg' 1 m skip "$folder"
    done
    VANTOR_HOME="$home" LANGUAGE="$lang" "$program" --quiet --undo 1
    start "$home" "$lang"
    main_window="$(wait_window '^Vantor [0-9]')"
    xdotool mousemove --window "$main_window" 40 6 click 1 key ctrl+h
    history_window="$(wait_window "^$history_title\$")"
    shoot "$history_window" "history-$lang.png"
    stop
done
