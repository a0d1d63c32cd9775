#!/usr/bin/env bash
# Builds a static Qt for the browser (WebAssembly, no threads) from Debian's own qt6-base
# source (the version of the host Qt, Debian's patches and ours applied) with Debian's
# emscripten, into a cache folder outside the checkout, and prints that Qt's folder as its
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
# Qt's parallel link steps each take a lot of memory.
max_jobs=8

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
    -qt-host-path /usr
    -no-feature-movie -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-textodfwriter -no-feature-style-stylesheet -no-feature-gif -no-feature-ico
    -no-feature-effects -no-feature-graphicsview
)

say() { echo "build-qt-wasm: $*" >&2; }

for tool in emcc em++ wasm-opt node cmake ninja perl dpkg-source patch; do
    command -v "$tool" >/dev/null || { say "$tool is missing (see scripts/setup.sh)"; exit 1; }
done
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) \
    || { say "the host Qt (qt6-base-dev) is missing"; exit 1; }
qt_upstream=${qt_version%%+*}
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
emscripten_upstream=${emscripten_version%%~*}
emscripten_upstream=${emscripten_upstream%%-*}
binaryen_version=$(dpkg-query -W -f='${Version}' binaryen)
patches=("$patches_dir"/*.patch)
[[ -f ${patches[0]} ]] || { say "no patches in $patches_dir"; exit 1; }

# Any change of source, compiler, options or patches names a new Qt.
options_hash=$(printf '%s\n' "$qt_version" "$emscripten_version" "$binaryen_version" \
        "${qt_configure_options[@]}" "$neutral_prefix" "$neutral_source" "$neutral_build" \
    | cat - "${patches[@]}" | sha256sum | cut -c1-12)
cache_root=$(qt_cache_root)
name=qt-$qt_upstream-wasm-emscripten$emscripten_upstream-$options_hash
prefix=$cache_root/$name
qt_cache_lock "$name"
if [[ -f $prefix/lib/cmake/Qt6/Qt6Config.cmake && -f $prefix/emsdk/.emscripten ]]; then
    say "reusing $prefix"
    echo "$prefix"
    exit 0
fi

started=$SECONDS
work=$(mktemp -d "$cache_root/.build-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT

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

qt_source_unpack "$qt_version" "$work/src" || exit 1
for patch_file in "${patches[@]}"; do
    patch -d "$work/src" -p1 --forward --quiet <"$patch_file" \
        || { say "cannot apply $(basename "$patch_file")"; exit 1; }
    say "applied $(basename "$patch_file")"
done
[[ -f $work/src/src/3rdparty/freetype/include/ft2build.h ]] \
    || { say "the source has no bundled FreeType"; exit 1; }

mkdir "$work/build"
prefix_maps="-ffile-prefix-map=$work/src=$neutral_source -ffile-prefix-map=$work/build=$neutral_build"
export CFLAGS=$prefix_maps CXXFLAGS=$prefix_maps
# Qt's own configure line, written down for anyone who builds it by hand.
configure=("$work/src/configure" -prefix "$neutral_prefix" "${qt_configure_options[@]}"
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
(cd "$work/build" && printf '%q ' "${configure[@]}" \
    | sed -e "s|$work/src|<source>|g" >configure-line.txt)
say "configuring: ${configure[*]}"
configure_started=$SECONDS
(cd "$work/build" && "${configure[@]}" >configure.log 2>&1) \
    || { tail -n 40 "$work/build/configure.log" >&2; say "configure failed"; exit 1; }
jobs=$(nproc)
((jobs <= max_jobs)) || jobs=$max_jobs
say "configured in $((SECONDS - configure_started)) s; building with $jobs jobs"
build_started=$SECONDS
if ! cmake --build "$work/build" --parallel "$jobs" >"$work/build/build.log" 2>&1; then
    grep -A12 -m3 '^FAILED:' "$work/build/build.log" >&2 || tail -n 40 "$work/build/build.log" >&2
    cp "$work/build/build.log" "$cache_root/$name-failed-build.log"
    say "build failed; its log is $cache_root/$name-failed-build.log"
    exit 1
fi
say "built in $((SECONDS - build_started)) s"
# Installed beside the cache and moved into place whole: a half-installed Qt is never taken
# for a finished one.
staging=$work/install
cmake --install "$work/build" --prefix "$staging" >/dev/null
cp "$work/build/configure-line.txt" "$staging/configure-line.txt"
mkdir "$staging/patches"
cp "${patches[@]}" "$staging/patches/"
make_emsdk "$staging/emsdk"
# The licences of Qt and the code it bundles, which go with every copy of the page.
qt_licenses_collect "$work/src" "$qt_version" "$staging/licenses"
# qmake's files (.pri, .prl) name the source and build folders, which the compiler's prefix
# map does not reach; CMake's files are relative already. No path of this machine may remain.
grep -rlF -e "$work" "$staging" 2>/dev/null | while read -r file; do
    sed -i -e "s|$work/src|$neutral_source|g" -e "s|$work/build|$neutral_build|g" "$file"
done
if grep -rlF -e "$work" -e "$cache_root" "$staging" >"$work/leaks.txt" 2>/dev/null; then
    say "these files name the build's own folders:"
    head -n 20 "$work/leaks.txt" >&2
    exit 1
fi
rm -rf "$prefix"
mv "$staging" "$prefix"
say "Qt for the browser ready in $prefix after $((SECONDS - started)) s" \
    "(configure $((build_started - configure_started)) s, build $((SECONDS - build_started)) s)"
echo "$prefix"
