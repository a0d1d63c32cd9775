#!/usr/bin/env bash
# Builds a static Qt for the browser (WebAssembly, no threads) from Debian 12's qt6-base
# source on any release (scripts/lib/qt-source.sh; Debian's patches and ours applied) with
# Debian's emscripten, into a cache folder outside the checkout, and prints that Qt's folder as its
# last line. A Qt already there is reused.
#
# Usage: scripts/build-qt-wasm.sh
# Cache: ${XDG_CACHE_HOME:-~/.cache}/tavr2/qt-<version>-wasm-emscripten<version>-<options hash>
# It needs no root: the source comes through an apt index of its own (scripts/lib/qt-source.sh).
# Projects build against it with
#   EMSDK=<that folder>/emsdk NODE_PATH=/usr/share/nodejs \
#   cmake -DCMAKE_TOOLCHAIN_FILE=<that folder>/lib/cmake/Qt6/qt.toolchain.cmake ...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
patches_dir=$root/scripts/qt-patches/wasm
source "$root/scripts/lib/qt-source.sh"

# The Qt is configured for a fixed folder that no machine needs to have: its files find each
# other relative to themselves, and no cache or home path of the machine that built it ends up
# inside it. The same goes for the source and build folders, through the compiler's prefix map.
neutral_prefix=/opt/tavr2/qt-wasm
neutral_source=/opt/tavr2/qt-wasm-source
neutral_build=/opt/tavr2/qt-wasm-build
toolchain_file=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# The emscripten that the patches of patches_dir were made for.
debian12_emscripten=3.1.6
# Qt's parallel link steps each take a lot of memory.
max_jobs=8

say() { echo "build-qt-wasm: $*" >&2; }
source "$root/scripts/lib/qt-build.sh"

qt_build_need emcc em++ wasm-opt node cmake ninja perl dpkg-source patch
jobs=$(nproc)
((jobs <= max_jobs)) || jobs=$max_jobs
qt_build_source_and_host
# The Qt modules and plugins the quiz needs, and nothing else. No threads, so any static web
# server will do (threads would need cross-origin isolation headers). The second group are
# parts that the widgets the quiz uses would pull into the page although it never uses them:
# QLabel's movies, QTextDocument's Markdown and ODF, style sheets, the GIF and ICO plugins that
# a static link imports, menu effects, graphics-view proxies. (Without the file-system model
# Qt 6.4's QtWidgets header does not compile.)
qt_configure_options=(
    -platform wasm-emscripten -static -release
    -nomake examples -nomake tests
    -no-feature-thread -no-dbus -no-icu
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent
    -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz
    -qt-host-path "$qt_host"
    -no-feature-movie -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-textodfwriter -no-feature-style-stylesheet -no-feature-gif -no-feature-ico
    -no-feature-effects -no-feature-graphicsview
)
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
emscripten_upstream=${emscripten_version%%~*}
emscripten_upstream=${emscripten_upstream%%-*}
emscripten_upstream=${emscripten_upstream%%+*}
binaryen_version=$(dpkg-query -W -f='${Version}' binaryen)
patches=("$patches_dir"/*.patch)
[[ -f ${patches[0]} ]] || { say "no patches in $patches_dir"; exit 1; }
# An emscripten newer than Debian 12's needs more of them, each with its reason.
if dpkg --compare-versions "$emscripten_upstream" gt "$debian12_emscripten"; then
    patches+=("$patches_dir-newer-emscripten"/*.patch)
fi

# Any change of source, compiler, options or patches names a new Qt.
options_hash=$(printf '%s\n' "$qt_version" "$emscripten_version" "$binaryen_version" \
        "${qt_configure_options[@]}" "$neutral_prefix" "$neutral_source" "$neutral_build" \
    | cat - "${patches[@]}" | sha256sum | cut -c1-12)
qt_build_begin "qt-$qt_upstream-wasm-emscripten$emscripten_upstream-$options_hash" \
    lib/cmake/Qt6/Qt6Config.cmake emsdk/.emscripten

# Qt's wasm CMake wants an Emscripten SDK folder: a .emscripten that names the emscripten
# folder inside it, and that folder. Debian's emscripten is spread over /usr/share/emscripten
# and /usr/bin, so the folder is made of links to both. It goes with the Qt (a project built
# against this Qt needs it as EMSDK too) and holds only links to system paths.
make_emsdk() {
    local emsdk=$1 entry
    mkdir -p "$emsdk/emscripten"
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/emscripten'" >"$emsdk/.emscripten"
    for entry in /usr/share/emscripten/* /usr/bin/em*; do
        [[ -e $emsdk/emscripten/$(basename "$entry") ]] || ln -s "$entry" "$emsdk/emscripten/"
    done
}
make_emsdk "$work/emsdk"
export EMSDK=$work/emsdk
# emcc's optimising link runs JavaScript tools that need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs

qt_build_unpack "${patches[@]}"
prefix_maps="-ffile-prefix-map=$work/src=$neutral_source -ffile-prefix-map=$work/build=$neutral_build"
export CFLAGS=$prefix_maps CXXFLAGS=$prefix_maps
# Qt's own configure line, written down for anyone who builds it by hand.
configure=("$work/src/configure" -prefix "$neutral_prefix" "${qt_configure_options[@]}"
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file"
    -DQT_HOST_PATH_CMAKE_DIR="$qt_host_cmake_dir")
(cd "$work/build" && printf '%q ' "${configure[@]}" \
    | sed "${qt_host_named[@]}" -e "s|$work/src|<source>|g" >configure-line.txt)
qt_build_compile "$jobs" "${configure[@]}"
qt_build_install
mkdir "$staging/patches"
cp "${patches[@]}" "$staging/patches/"
make_emsdk "$staging/emsdk"
# qmake's files (.pri, .prl) name the source and build folders, which the compiler's prefix
# map does not reach; CMake's files are relative already. No path of this machine may remain.
# The list is read first: a search that finds nothing is no error.
named=0
grep -rlF -e "$work" "$staging" >"$work/named.txt" 2>/dev/null || named=$?
((named <= 1)) || { say "cannot search $staging for the build's folders"; exit 1; }
while read -r file; do
    sed -i -e "s|$work/src|$neutral_source|g" -e "s|$work/build|$neutral_build|g" "$file"
done <"$work/named.txt"
# The host tools' folder, where they are built here, stays: a project built against this Qt
# runs them.
allowed=$work
[[ $qt_host == /usr ]] || allowed=$qt_host
{
    grep -rlF -e "$work" "$staging" 2>/dev/null || true
    grep -rF -e "$cache_root" "$staging" 2>/dev/null | grep -vF -e "$allowed" | cut -d: -f1 || true
} | sort -u >"$work/leaks.txt"
if [[ -s $work/leaks.txt ]]; then
    say "these files name the build's own folders:"
    head -n 20 "$work/leaks.txt" >&2
    exit 1
fi
qt_build_finish "Qt for the browser"
