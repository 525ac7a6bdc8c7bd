#!/usr/bin/env bash
# The house style: every source file in src, tests, fuzz and bench formatted as .clang-format
# says, and no finding of the clang-tidy checks in .clang-tidy. Fails on any difference or finding.
#   scripts/lint.sh [format|tidy|all] [FILE...]   (default: all, over the whole tree)
#   BUILD_DIR  build folder whose compile_commands.json clang-tidy reads (default: build;
#              scripts/build.sh writes it)
#   JOBS       clang-tidy processes at once (default: 6)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-6}"
what="${1:-all}"
[ $# -gt 0 ] && shift

case "$what" in
format | tidy | all) ;;
*)
    echo "usage: $0 [format|tidy|all] [FILE...]" >&2
    exit 1
    ;;
esac

sources() {
    if [ $# -gt 0 ]; then
        printf '%s\n' "$@"
    else
        find src tests fuzz bench -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort
    fi
}

status=0

if [ "$what" != tidy ]; then
    if ! sources "$@" | xargs -r clang-format --dry-run -Werror; then
        echo "lint: files differ from .clang-format (clang-format -i FILE fixes them)" >&2
        status=1
    fi
fi

if [ "$what" != format ]; then
    if [ ! -f "$build_dir/compile_commands.json" ]; then
        echo "lint: no $build_dir/compile_commands.json; build first (scripts/build.sh)" >&2
        exit 1
    fi
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    # Headers are checked through the files that include them (the header filter); a file of the
    # tree that the build folder does not compile (the fuzz targets) gets the flags of its
    # nearest neighbour there.
    tidy_status=0
    sources "$@" | grep -E '\.(c|cpp)$' |
        xargs -r -P "$jobs" -n 1 clang-tidy -p "$build_dir" --quiet \
            --header-filter="^$root/(src|tests|fuzz|bench)/" >"$work/out" 2>"$work/err" ||
        tidy_status=$?
    # A header's finding shows once for every file that includes it: list each once.
    # A function-size finding gets its count of lines from the note that follows it.
    cat "$work/out" "$work/err" | awk -v root="$root/" '
        /^\/[^:]+:[0-9]+:[0-9]+: (warning|error): .*\]$/ {
            if (finding != "") print finding
            finding = $0; sub(root, "", finding); sub(/,-warnings-as-errors\]$/, "]", finding)
            next
        }
        finding != "" && / note: [0-9]+ lines including/ {
            match($0, /[0-9]+ lines/); finding = finding " (" substr($0, RSTART, RLENGTH) ")"
            print finding; finding = ""
        }
        END { if (finding != "") print finding }' | sort -u >"$work/findings"
    if [ -s "$work/findings" ]; then
        cat "$work/findings"
        echo "lint: $(wc -l <"$work/findings") clang-tidy findings" >&2
        status=1
    elif [ "$tidy_status" -ne 0 ]; then
        cat "$work/out" "$work/err" | grep -v 'warnings generated' >&2 || true
        echo "lint: clang-tidy failed" >&2
        status=1
    fi
fi

exit "$status"
