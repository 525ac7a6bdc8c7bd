#!/usr/bin/env bash
# Renaming photos, videos and music files after their metadata, against exiftool's renaming of
# the same files to the same names, on tmpfs.
#   bench/media_bench.sh [N ...]                      (default: 1000 10000)
# Environment:
#   BUILD_DIR  the build to measure (default: build; a Release build is what counts)
#   KINDS      "jpeg heic mp4 mov flac m4a" (default all)
#   REPEAT     timed runs of each tool, the median is shown (default 3)
# Each kind is N copies of one real file of tests/fixtures/media (made by ffmpeg, exiftool and
# heif-enc) and, for mp4, of a larger video made here by ffmpeg (H.264 and AAC, 10 s) when
# ffmpeg is installed. Photos and videos are renamed to "date taken + old name", music files to
# "artist - title + old name", so that no two files want the same name. Every result is checked:
# all N files must end under the expected name.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
vantor="$build/vantor"
[ -x "$vantor" ] || { echo "build first (scripts/build.sh): $vantor is missing" >&2; exit 1; }
command -v exiftool >/dev/null || { echo "needs exiftool (libimage-exiftool-perl)" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)
kinds="${KINDS:-jpeg heic mp4 mov flac m4a}"
repeat="${REPEAT:-3}"
fixtures="$(pwd)/tests/fixtures/media"

scratch="$(mktemp -d /dev/shm/vantor-media-bench-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
home="$scratch/home"
mkdir -p "$home"
printf '[Main]\r\nScriptVer=2.0\r\n' >"$home/Vantor.ini"
export TZ=UTC0 # the videos' UTC times read the same in both tools

video="$fixtures/clip.mp4"
if command -v ffmpeg >/dev/null; then
    video="$scratch/video.mp4"
    ffmpeg -y -hide_banner -loglevel error -f lavfi -i testsrc=size=640x360:rate=30:duration=10 \
        -f lavfi -i sine=duration=10 -c:v libx264 -preset ultrafast -c:a aac -shortest \
        -metadata creation_time=2022-07-08T09:10:11Z "$video"
fi

source_of() {
    case "$1" in
        jpeg) echo "$fixtures/photo.jpg" ;;
        heic) echo "$fixtures/photo.heic" ;;
        mp4) echo "$video" ;;
        mov) echo "$fixtures/phone.mov" ;;
        flac) echo "$fixtures/music.flac" ;;
        m4a) echo "$fixtures/music.m4a" ;;
    esac
}
extension_of() { [ "$1" = jpeg ] && echo jpg || echo "$1"; }

# The script line of the program, the arguments of exiftool and the first word of each new name.
line_of() {
    case "$1" in
        jpeg | heic) echo 'PhotoMeta  [Name]: %datetimeorig% %name%' ;;
        mp4 | mov) echo 'VideoMeta  [Name]: %recorded% %name%' ;;
        *) echo 'MusicTag   [Name]: %artist% - %title% %name%' ;;
    esac
}
exiftool_args() {
    case "$1" in
        jpeg | heic) printf '%s\n' -d '%Y %m %d %H %M %S' '-FileName<$DateTimeOriginal $FileName' ;;
        mp4) printf '%s\n' -d '%Y %m %d %H %M %S' '-FileName<$CreateDate $FileName' ;;
        mov) printf '%s\n' -d '%Y %m %d %H %M %S' '-FileName<$CreationDate $FileName' ;;
        *) printf '%s\n' '-FileName<$Artist - $Title $FileName' ;;
    esac
}
expected_prefix() {
    case "$1" in
        jpeg | heic) echo '2004 05 01 10 20 30 ' ;;
        mp4) echo '2022 07 08 09 10 11 ' ;;
        mov) echo '2021 03 04 05 06 07 ' ;;
        *) echo 'Queen - Innuendo ' ;;
    esac
}

make_files() { # folder kind count
    rm -rf "$1"
    mkdir -p "$1"
    local source extension
    source="$(source_of "$2")"
    extension="$(extension_of "$2")"
    (cd "$1" && for i in $(seq -f '%06.0f' 1 "$3"); do cp "$source" "f$i.$extension"; done)
}

check() { # folder kind count tool
    local renamed
    renamed="$(find "$1" -maxdepth 1 -type f -name "$(expected_prefix "$2")f*" | wc -l)"
    [ "$renamed" -eq "$3" ] || { echo "$4 renamed $renamed of $3 $2 files" >&2; exit 1; }
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

timed() { # command... -> seconds
    /usr/bin/time -f '%e' -o "$scratch/seconds" "$@" >/dev/null 2>"$scratch/err" ||
        { cat "$scratch/err" >&2; exit 1; }
    cat "$scratch/seconds"
}

printf '%-6s %7s %10s %10s %8s\n' kind files vantor exiftool ratio
for n in "${sizes[@]}"; do
    for kind in $kinds; do
        folder="$scratch/files"
        ours=()
        theirs=()
        mapfile -t args < <(exiftool_args "$kind")
        for _ in $(seq "$repeat"); do
            make_files "$folder" "$kind" "$n"
            ours+=("$(VANTOR_HOME="$home" timed "$vantor" -q --line "$(line_of "$kind")" m skip \
                "$folder/")")
            check "$folder" "$kind" "$n" vantor
            make_files "$folder" "$kind" "$n"
            # -ext: in a folder exiftool writes only the types it can write unless told the ones
            # to take (FLAC is not among them; renaming works on every type).
            theirs+=("$(timed exiftool -q -ext "$(extension_of "$kind")" "${args[@]}" "$folder")")
            check "$folder" "$kind" "$n" exiftool
        done
        a="$(printf '%s\n' "${ours[@]}" | median)"
        b="$(printf '%s\n' "${theirs[@]}" | median)"
        printf '%-6s %7d %9.3fs %9.3fs %7.0fx\n' "$kind" "$n" "$a" "$b" \
            "$(awk -v a="$a" -v b="$b" 'BEGIN { print (a > 0 ? b / a : 0) }')"
    done
done
