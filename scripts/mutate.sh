#!/usr/bin/env bash
# Applies each one-line fault of scripts/mutations.txt to a copy of the tree, rebuilds, runs the
# whole suite and prints which faults no test caught; exits 1 when one survived. Takes minutes;
# not part of CI. Options: --only TEXT, --jobs N, --timeout SECONDS, --keep, --list FILE.
set -euo pipefail
exec python3 "$(cd "$(dirname "$0")" && pwd)/mutate.py" "$@"
