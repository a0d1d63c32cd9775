#!/usr/bin/env bash
# Start-up of the quiz beside the Qt floor: runs in rotating order on the offscreen platform,
# each program timed from its launch to its first idle event loop with its window painted.
# Beside the floor (one empty window) runs the same window with one label, which shows what
# Qt's fonts cost any program that draws text.
# Usage: bench/startup.sh [BUILD] [RUNS]   (BUILD defaults to build-bench, RUNS to 30)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
runs=${2:-30}
names=(floor textfloor window)
programs=("$build/bench/tavr2_bench_floor" "$build/bench/tavr2_bench_textfloor" "$build/bench/tavr2_bench_startup")
for program in "${programs[@]}"; do
    [[ -x $program ]] || { echo "missing $program: build $build first" >&2; exit 1; }
done

# The bundled list as the build packs it; a made-up list of the same length otherwise.
folder=$build/bench/startup
mkdir -p "$folder"
if [[ -f $build/tavr2.dat ]]; then
    cp "$build/tavr2.dat" "$folder/tavr2.dat"
else
    localities=$(($(wc -l <data/localities.csv) - 1))
    echo "no $build/tavr2.dat: using $localities made-up localities" >&2
    "$build/bench/tavr2_bench_makedata" "$folder/tavr2.dat" "$localities"
fi
data_bytes=$(stat -c %s "$folder/tavr2.dat")
cd "$folder"
export QT_QPA_PLATFORM=offscreen

# One run: prints "<microseconds from launch to idle> <peak RSS in KiB>".
run_once() {
    local launched report
    launched=${EPOCHREALTIME/./}
    report=$("$1" 2>/dev/null)
    [[ $report =~ idle_us=([0-9]+)\ rss_kb=([0-9]+) ]] || { echo "no report from $1" >&2; exit 1; }
    echo "$((BASH_REMATCH[1] - launched)) ${BASH_REMATCH[2]}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm the page cache and the font caches first; those runs are not counted.
for program in "${programs[@]}"; do
    run_once "$program" >/dev/null
done

declare -A results
for ((i = 0; i < runs; i++)); do
    for ((k = 0; k < ${#programs[@]}; k++)); do
        j=$(((i + k) % ${#programs[@]}))
        results[${names[j]}]+="$(run_once "${programs[j]}")"$'\n'
    done
done

declare -A time_us rss_kb
for name in "${names[@]}"; do
    time_us[$name]=$(printf '%s' "${results[$name]}" | cut -d' ' -f1 | median)
    rss_kb[$name]=$(printf '%s' "${results[$name]}" | cut -d' ' -f2 | median)
done

awk -v runs="$runs" -v data="$data_bytes" \
    -v fu="${time_us[floor]}" -v tu="${time_us[textfloor]}" -v wu="${time_us[window]}" \
    -v fk="${rss_kb[floor]}" -v tk="${rss_kb[textfloor]}" -v wk="${rss_kb[window]}" 'BEGIN {
    printf "start-up to the first idle, offscreen, medians of %d runs each, data file %d bytes\n", runs, data
    printf "%-30s %10s %8s %15s %12s\n", "", "time (ms)", "ratio", "peak RSS (KiB)", "over floor"
    printf "%-30s %10.1f %7.2fx %15d %+12d\n", "floor: empty 644x382 QWidget", fu / 1000, 1, fk, 0
    printf "%-30s %10.1f %7.2fx %15d %+12d\n", "the same with one label", tu / 1000, tu / fu, tk, tk - fk
    printf "%-30s %10.1f %7.2fx %15d %+12d\n", "tavr2 window, bundled list", wu / 1000, wu / fu, wk, wk - fk
    printf "goals: time at most 1.10x the floor; memory at most %.0f KiB over it (1.1 x the data)\n", 1.1 * data / 1024
}'
