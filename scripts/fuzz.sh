#!/usr/bin/env bash
# Builds every libFuzzer target with Clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the standard library's bounds checks on (an index past a string's end inside its
# capacity is no memory error), and runs each for a while from its seed corpus (a copy: the
# corpus in the tree is not changed), several targets at once. An input that takes longer than FUZZ_TIMEOUT seconds is a failure, as
# a crash is: no input may hold up a run.
#   scripts/fuzz.sh [TARGET...]   the targets by name (language, fuzz_language); default: all
#   FUZZ_SECONDS  seconds per target (default 20)
#   FUZZ_TIMEOUT  seconds one input may take (default 1)
#   FUZZ_JOBS     targets run at once (default: half the processors)
#   BUILD_DIR     build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"
timeout="${FUZZ_TIMEOUT:-1}"
jobs="${FUZZ_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVANTOR_SANITIZE=ON -DVANTOR_FUZZ=ON \
    -DVANTOR_BUILD_UI=OFF -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -D_GLIBCXX_ASSERTIONS" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

targets=()
if [ $# -gt 0 ]; then
    for name in "$@"; do
        targets+=("$build_dir/fuzz/fuzz_${name#fuzz_}")
    done
else
    for target in "$build_dir"/fuzz/fuzz_*; do
        if [ -f "$target" ] && [ -x "$target" ]; then
            targets+=("$target")
        fi
    done
fi

# One target: its log in $work/NAME.log, its result in $work/NAME.result.
run_target() {
    local target="$1" name corpus
    name="$(basename "$target")"
    name="${name#fuzz_}"
    corpus="$work/$name"
    mkdir -p "$corpus" "$work/$name.artifacts"
    if [ -d "fuzz/corpus/$name" ]; then
        cp -r "fuzz/corpus/$name/." "$corpus/"
    fi
    if "$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$name.artifacts/" "$corpus" \
        >"$work/$name.log" 2>&1; then
        local runs cov
        runs="$(grep -m1 'stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}')"
        cov="$(grep -E '^#[0-9]+' "$work/$name.log" | tail -1 | grep -o 'cov: [0-9]*' || true)"
        echo "fuzz_$name: ${runs:-?} executions, ${cov:-cov: ?}, no failure" >"$work/$name.result"
    else
        {
            echo "fuzz_$name: FAILED"
            tail -40 "$work/$name.log"
        } >"$work/$name.result"
    fi
}

running=0
for target in "${targets[@]}"; do
    if [ ! -x "$target" ]; then
        echo "no fuzz target $target" >&2
        exit 1
    fi
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

status=0
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    name="${name#fuzz_}"
    cat "$work/$name.result"
    if grep -q ': FAILED$' "$work/$name.result"; then
        status=1
    fi
done
exit $status
