#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows from Debian 12's qt6-base source on any release
# (scripts/lib/qt-source.sh; Debian's patches applied) with the MinGW-w64 compilers, into a
# cache folder outside the checkout, and prints that Qt's folder as its last line. A Qt already
# there is reused.
#
# Usage: scripts/build-qt-windows.sh [--parallel JOBS]   (default: every core)
# Cache: ${XDG_CACHE_HOME:-~/.cache}/tavr2/qt-<version>-<compiler>-<options hash>
# Qt is configured for a fixed prefix that exists nowhere and installed into the cache: a
# static link copies the configured prefix into the programs (QLibraryInfo's qt_prfxpath), and
# the machine's folders must not be in them. Its build folder is mapped away from the file
# names that the compiler writes into the objects, for the same reason.
# It needs no root: the source comes through an apt index of its own (scripts/lib/qt-source.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compilers_file=$root/cmake/mingw-w64-compilers.cmake
source "$root/scripts/lib/qt-source.sh"
source "$root/scripts/lib/progress.sh"

neutral_prefix=/opt/tavr2-qt

say() { echo "build-qt-windows: $*" >&2; }
source "$root/scripts/lib/qt-build.sh"

qt_build_jobs "$@"

qt_build_need x86_64-w64-mingw32-g++-posix cmake ninja perl dpkg-source
qt_build_source_and_host
# The Qt modules and plugins the program and its tests need, and nothing else. The source lacks
# wintab.h, hence no tablet events; Direct2D stays, as 6.4's windows plugin needs its font
# database to link.
qt_configure_options=(
    -static -release -xplatform win32-g++
    -nomake examples -nomake tests
    -no-opengl -no-feature-vulkan -no-dbus -no-icu -no-feature-tabletevent
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent
    -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz
    -qt-host-path "$qt_host"
)
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
compiler_upstream=${compiler_version%%-*}

# Any change of source, compiler, options or shared code options names a new Qt.
options_hash=$(printf '%s\n' "$qt_version" "$compiler_version" "${qt_configure_options[@]}" "$neutral_prefix" \
    | cat - "$compilers_file" | sha256sum | cut -c1-12)
qt_build_begin "qt-$qt_upstream-mingw-gcc$compiler_upstream-$options_hash" lib/cmake/Qt6/Qt6Config.cmake bin/qt-cmake

# How long the last build took, for the progress line.
seconds_file=$cache_root/qt-windows-build.seconds
last=$(cat "$seconds_file" 2>/dev/null || true)
[[ $last =~ ^[0-9]+$ ]] || last=
step_begin "building Qt for Windows${last:+ (last time $((last / 60)) min $((last % 60)) s)}"
qt_build_unpack

# The work folder's name is random: mapped to a fixed one, it stays out of the objects.
map=$work=/qt-build
configure=("$work/src/configure" -prefix "$neutral_prefix" "${qt_configure_options[@]}"
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$compilers_file"
    -DQT_HOST_PATH_CMAKE_DIR="$qt_host_cmake_dir"
    -DTAVR2_FILE_PREFIX_MAP="$map")
# Qt's own configure line for anyone who builds it by hand, with the folders of this machine
# named by what they are.
printf '%q ' "${configure[@]}" | sed "${qt_host_named[@]}" -e "s|$work/src|<qt6-base source>|g; s|$work|<work folder>|g" \
    -e "s|$root|<Tavrin2 source>|g" >"$work/build/configure-line.txt"
echo >>"$work/build/configure-line.txt"
qt_build_compile "$jobs" "${configure[@]}"
qt_build_install
# The host tools find the host's Qt from this file, relative to where they lie; it was written
# for the configured prefix.
host_prefix=$(realpath -m --relative-to="$prefix/bin" "$qt_host")
host_data=$(realpath -m --relative-to="$qt_host" "$prefix")
sed -i -e "s|^HostPrefix=.*|HostPrefix=$host_prefix|" -e "s|^HostData=.*|HostData=$host_data|" \
    "$staging/bin/target_qt.conf"
echo "$((SECONDS - started))" >"$seconds_file"
step_end
qt_build_finish "Qt for Windows"
