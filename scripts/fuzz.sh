#!/usr/bin/env bash
# Builds every libFuzzer target with Clang under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for a while from its seed corpus (a copy: the corpus in the tree is not changed).
#   FUZZ_SECONDS  seconds per target (default 20)
#   BUILD_DIR     build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVANTOR_SANITIZE=ON -DVANTOR_FUZZ=ON \
    -DVANTOR_BUILD_UI=OFF -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for target in "$build_dir"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    name="${name#fuzz_}"
    corpus="$work/$name"
    mkdir -p "$corpus"
    if [ -d "fuzz/corpus/$name" ]; then
        cp -r "fuzz/corpus/$name/." "$corpus/"
    fi
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" \
        >"$work/$name.log" 2>&1; then
        runs="$(grep -m1 'stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}')"
        echo "fuzz_$name: ${runs:-?} executions, no failure"
    else
        echo "fuzz_$name: FAILED"
        tail -40 "$work/$name.log"
        status=1
    fi
done
exit $status
