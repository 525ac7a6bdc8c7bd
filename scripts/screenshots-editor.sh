#!/usr/bin/env bash
# Pictures of the operator editor, the help window, the sort options dialog and the script
# debugger, in Russian and (when data/lang/English.lng exists) in English, taken in a real X
# window under Xvfb. The same tests check that the windows are tidy: no text cut off, no two
# controls over each other.
#   BUILD_DIR  build folder (default: build-screenshots)
#   OUT        where the pictures go (default: <BUILD_DIR>/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build-screenshots}"
out="${OUT:-$build_dir/screenshots}"

cmake -S . -B "$build_dir" -G Ninja -DVANTOR_WERROR=ON -DVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target test_ui
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    env QT_QPA_PLATFORM=xcb VANTOR_SCREENSHOTS="$(cd "$out" && pwd)" \
    "$build_dir/tests/ui/test_ui" --gtest_filter='*Look*'
ls "$out"
