#!/usr/bin/env bash
# Builds the quiz as a web page: the Qt for the browser (cached, scripts/build-qt-wasm.sh), a
# native tavr2-data that packs the list, then the page into <build>/web/ and its download
# <build>/Tavrin2-<version>-web.zip. Prints the page's folder as its last line.
#
# Usage: scripts/build-web.sh [build folder]   (default: build-web in the checkout)
# A build folder made with another Qt for the browser of the Qt builds' cache is started afresh;
# one that CMake made for anything else (the desktop build, another project) is refused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
tool_build=$build-tool
jobs=4

say() { echo "build-web: $*" >&2; }
source "$root/scripts/lib/qt-source.sh"

# cache_entry NAME: the value of NAME in the build folder's CMakeCache.txt.
cache_entry() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" | head -n 1; }
# A build folder with a CMake cache is this script's only when that cache names this checkout
# as its source and a Qt for the browser from the cache of the Qt builds as its toolchain; any
# other (the desktop build, another project's) is left alone. Said before the Qt is built.
if [[ -f $build/CMakeCache.txt ]]; then
    source_dir=$(cache_entry CMAKE_HOME_DIRECTORY)
    old_toolchain=$(cache_entry CMAKE_TOOLCHAIN_FILE)
    old_qt=${old_toolchain%/lib/cmake/Qt6/qt.toolchain.cmake}
    if [[ -z $source_dir || $(realpath -m "$source_dir") != "$(realpath "$root")" ]]; then
        say "$build is a build of ${source_dir:-no source}, not of this checkout: name another folder"
        exit 1
    fi
    if [[ $old_qt == "$old_toolchain" || $(dirname "$old_qt") != "$(qt_cache_root)" || $(basename "$old_qt") != qt-*-wasm-* ]]; then
        say "$build is not built with a Qt for the browser from $(qt_cache_root) (its toolchain: ${old_toolchain:-none}): name another folder"
        exit 1
    fi
fi

started=$SECONDS
qt=$(bash "$root/scripts/build-qt-wasm.sh" | tail -n 1)

say "building the native tavr2-data in $tool_build"
cmake -S "$root" -B "$tool_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTAVR2_TESTS=OFF -DTAVR2_BENCH=OFF >"$tool_build.log" 2>&1 \
    || { cat "$tool_build.log" >&2; say "cannot configure $tool_build"; exit 1; }
cmake --build "$tool_build" --target tavr2-data -j "$jobs" >>"$tool_build.log" 2>&1 \
    || { tail -n 40 "$tool_build.log" >&2; say "cannot build tavr2-data"; exit 1; }

# Qt's wasm CMake finds emscripten through EMSDK; emcc's optimising link needs Debian's
# node modules.
export EMSDK=$qt/emsdk NODE_PATH=/usr/share/nodejs
say "building the page in $build"
# A build folder keeps the toolchain it was first configured with: another Qt of ours needs a
# new one.
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
if [[ -f $build/CMakeCache.txt && $(cache_entry CMAKE_TOOLCHAIN_FILE) != "$toolchain" ]]; then
    say "$build was made with another Qt for the browser: starting it afresh"
    rm -rf "$build"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTAVR2_TESTS=OFF -DTAVR2_BENCH=OFF \
    -DTAVR2_DATA_TOOL="$tool_build/tools/datatool/tavr2-data" >"$build.log" 2>&1 \
    || { tail -n 40 "$build.log" >&2; say "cannot configure $build"; exit 1; }
cmake --build "$build" --target tavr2_web_page web_zip -j "$jobs" >>"$build.log" 2>&1 \
    || { grep -B2 -A12 -m3 'error' "$build.log" >&2 || tail -n 40 "$build.log" >&2; say "build failed"; exit 1; }
say "page and $(cd "$build" && ls Tavrin2-*-web.zip) ready after $((SECONDS - started)) s"
echo "$build/web"
