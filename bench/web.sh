#!/usr/bin/env bash
# The web page's benchmark: builds the page (scripts/build-web.sh) and its floor page, then
# measures what a browser fetches and how long the window takes to become readable, beside
# the floor. Usage: bench/web.sh [BUILD] [RUNS] [--first-only]   (BUILD defaults to build-web, RUNS to 5;
# --first-only times the first visits alone)
# The times depend on the machine; compare the ratio, not the seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-$(pwd)/build-web}
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
page=$(bash scripts/build-web.sh "$build" | tail -n 1)
qt=$(bash scripts/build-qt-wasm.sh | tail -n 1)
export EMSDK=$qt/emsdk NODE_PATH=/usr/share/nodejs
cmake -DTAVR2_BENCH=ON "$build" >/dev/null
cmake --build "$build" --target tavr2_web_floor_page >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
/usr/bin/python3 bench/web_bench.py --page "$page" --floor "$build/web-floor" --runs "$runs" "$@"
