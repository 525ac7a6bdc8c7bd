#!/usr/bin/env bash
# Configures and builds the project.
#   BUILD_DIR  build folder (default: build)
#   CXX        compiler (default: g++)
#   SANITIZE   1 to build with AddressSanitizer and UndefinedBehaviorSanitizer
#   BUILD_TYPE CMake build type (default: RelWithDebInfo)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
cxx="${CXX:-g++}"
sanitize="${SANITIZE:-0}"
build_type="${BUILD_TYPE:-RelWithDebInfo}"

cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_CXX_COMPILER="$cxx" \
    -DVANTOR_WERROR=ON \
    -DVANTOR_SANITIZE="$([ "$sanitize" = 1 ] && echo ON || echo OFF)" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
