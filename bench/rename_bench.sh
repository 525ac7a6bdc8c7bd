#!/usr/bin/env bash
# Times the automatic mode renaming N files with a lower-casing script against a plain C loop
# doing the same two renames and one stat per file. Runs on tmpfs (/dev/shm) when it exists.
#   bench/rename_bench.sh [N ...]        (default: 10000 100000)
# Needs a build (scripts/build.sh). Prints files per second of both and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
vantor="$build/vantor"
loop="$build/bench/rename_loop"
[ -x "$vantor" ] && [ -x "$loop" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }

base="${BENCH_DIR:-/dev/shm}"
[ -d "$base" ] || base="${TMPDIR:-/tmp}"
work="$(mktemp -d "$base/vantor-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

home="$work/home"
mkdir -p "$home"
printf '[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=lower\r\nline1=RegDown    [All ]: \r\n' > "$home/Vantor.ini"

make_files() { # folder count
    mkdir -p "$1"
    (cd "$1" && seq -f "File%06g.TXT" 1 "$2" | xargs touch)
}

now() { date +%s.%N; }

for n in "${@:-10000 100000}"; do
    for attempt in 1 2 3; do
        rm -rf "$work/v" "$work/c"
        make_files "$work/v" "$n"
        make_files "$work/c" "$n"
        sync
        t0=$(now); "$loop" "$work/c" >/dev/null; t1=$(now)
        /usr/bin/time -f "%M" -o "$work/mem" env VANTOR_HOME="$home" "$vantor" 1 m skip "$work/v" 2>/dev/null; t2=$(now)
        c=$(echo "$t1 - $t0" | bc -l); v=$(echo "$t2 - $t1" | bc -l)
        check=$(ls "$work/v" | grep -c '^file.*\.txt$' || true)
        printf 'N=%-7d run %d  C loop %6.3fs (%8.0f files/s)  vantor %6.3fs (%8.0f files/s)  ratio %.2f  max RSS %s KB  renamed %d\n' \
            "$n" "$attempt" "$c" "$(echo "$n / $c" | bc -l)" "$v" "$(echo "$n / $v" | bc -l)" \
            "$(echo "$v / $c" | bc -l)" "$(cat "$work/mem")" "$check"
    done
done
