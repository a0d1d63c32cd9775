#!/usr/bin/env bash
# Sets everything up and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

# Further stages, each a script of its own, run in the order of their names.
for stage in scripts/test.d/*.sh; do
    [[ -e "$stage" ]] || continue
    echo "== $(basename "$stage" .sh)"
    bash "$stage"
done
