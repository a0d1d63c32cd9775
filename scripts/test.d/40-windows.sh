#!/usr/bin/env bash
# CI stage: the layers without Qt and their tests, cross-built with MinGW-w64 as 64-bit Windows
# programs into build-windows/, then run under Wine in a fresh prefix of their own.
set -euo pipefail
cd "$(dirname "$0")/../.."

stage_started=$SECONDS
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVR2_QT=OFF -DTAVR2_TESTS=ON -DTAVR2_WERROR="$werror" >/dev/null
cmake --build build-windows

scratch=$(mktemp -d)
# Windows refuses a file marked read-only to every user, but Wine keeps the mark as the Unix
# mode, which root passes by. So as root the tests run as nobody, as the owner of the prefix
# and of the build folder, where a test writes a file beside its program.
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    as_user=(runuser -u nobody --)
    chown -R nobody:nogroup build-windows "$scratch"
    if ! runuser -u nobody -- test -x build-windows; then
        echo "nobody cannot reach $(pwd)/build-windows: put the checkout where other users may read it" >&2
        exit 1
    fi
fi
wine_env=(env HOME="$scratch" WINEPREFIX="$scratch/prefix" WINEDEBUG=-all)
cleanup() {
    "${as_user[@]}" "${wine_env[@]}" /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT

started=$SECONDS
if ! "${as_user[@]}" "${wine_env[@]}" cmake/wine-run.sh wineboot --init >"$scratch/wineboot.log" 2>&1; then
    echo "Wine cannot start on this machine, so the Windows tests are skipped. It said:"
    cat "$scratch/wineboot.log"
    exit 0
fi
echo "Wine prefix ready in $((SECONDS - started)) s"
source scripts/lib/tally.sh
count_ctest "${as_user[@]}" "${wine_env[@]}" ctest --test-dir build-windows --output-on-failure -j "$(nproc)"
echo "Windows tests under Wine: $((SECONDS - started)) s, prefix included; the stage: $((SECONDS - stage_started)) s with the build"
