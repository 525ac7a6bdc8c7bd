#!/usr/bin/env bash
# The long version of the kill test, for release checks: many runs over large folders, each
# killed with SIGKILL at a random moment, recovered, checked and rolled back.
#   bench/kill_check.sh [TRIALS] [FILES] [SEED]      (default: 200 20000 20261224)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
VANTOR_KILL_TRIALS="${1:-200}" VANTOR_KILL_FILES="${2:-20000}" VANTOR_KILL_SEED="${3:-20261224}" \
    "$build/tests/batch/test_batch" --gtest_filter='*/KillRecovery.*'
