#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows from Debian's own qt6-base source (the version of the
# host Qt, Debian's patches applied) with the MinGW-w64 compilers, into a cache folder outside
# the checkout, and prints that Qt's folder as its last line. A Qt already there is reused.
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
    -qt-host-path /usr
)
neutral_prefix=/opt/tavr2-qt

say() { echo "build-qt-windows: $*" >&2; }
# Only Qt's folder goes to stdout; everything else, the build's output included, to stderr.
exec {result}>&1 >&2

jobs=$(nproc)
if [[ ${1:-} == --parallel && ${2:-} =~ ^[1-9][0-9]*$ ]]; then
    jobs=$2
elif (($#)); then
    say "usage: build-qt-windows.sh [--parallel JOBS]"
    exit 2
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja perl dpkg-source; do
    command -v "$tool" >/dev/null || { say "$tool is missing (see scripts/setup.sh)"; exit 1; }
done
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) \
    || { say "the host Qt (qt6-base-dev) is missing"; exit 1; }
qt_upstream=${qt_version%%+*}
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
compiler_upstream=${compiler_version%%-*}

# Any change of source, compiler, options or shared code options names a new Qt.
options_hash=$(printf '%s\n' "$qt_version" "$compiler_version" "${qt_configure_options[@]}" "$neutral_prefix" \
    | cat - "$compilers_file" | sha256sum | cut -c1-12)
cache_root=$(qt_cache_root)
name=qt-$qt_upstream-mingw-gcc$compiler_upstream-$options_hash
prefix=$cache_root/$name
qt_cache_lock "$name"
if [[ -f $prefix/lib/cmake/Qt6/Qt6Config.cmake && -x $prefix/bin/qt-cmake ]]; then
    say "reusing $prefix"
    echo "$prefix" >&"$result"
    exit 0
fi

started=$SECONDS
mkdir -p "$cache_root"
# How long the last build took, for the progress line.
seconds_file=$cache_root/qt-windows-build.seconds
last=$(cat "$seconds_file" 2>/dev/null || true)
[[ $last =~ ^[0-9]+$ ]] || last=
step_begin "building Qt for Windows${last:+ (last time $((last / 60)) min $((last % 60)) s)}"
work=$(mktemp -d "$cache_root/.build-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT

qt_source_unpack "$qt_version" "$work/src" || exit 1
[[ -f $work/src/src/3rdparty/freetype/include/ft2build.h ]] \
    || { say "the source has no bundled FreeType"; exit 1; }

# The work folder's name is random: mapped to a fixed one, it stays out of the objects.
map=$work=/qt-build
configure=("$work/src/configure" -prefix "$neutral_prefix" "${qt_configure_options[@]}"
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$compilers_file"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DTAVR2_FILE_PREFIX_MAP="$map")
mkdir "$work/build"
# Qt's own configure line for anyone who builds it by hand, with the folders of this machine
# named by what they are.
printf '%q ' "${configure[@]}" | sed -e "s|$work/src|<qt6-base source>|g; s|$work|<work folder>|g" \
    -e "s|$root|<Tavrin2 source>|g" >"$work/build/configure-line.txt"
echo >>"$work/build/configure-line.txt"
say "configuring: ${configure[*]}"
configure_started=$SECONDS
(cd "$work/build" && "${configure[@]}" >configure.log 2>&1) \
    || { tail -n 40 "$work/build/configure.log" >&2; say "configure failed"; exit 1; }
say "configured in $((SECONDS - configure_started)) s; building with $jobs jobs"
build_started=$SECONDS
# ninja's "[n/m]" lines are the progress.
cmake --build "$work/build" --parallel "$jobs" 2>&1 | tee "$work/build/build.log" \
    || { grep -B2 -A12 -m3 'error' "$work/build/build.log" >&2 || tail -n 40 "$work/build/build.log" >&2
         say "build failed"; exit 1; }
say "built in $((SECONDS - build_started)) s"
# Qt finds its files relative to itself, so it is installed beside the cache and moved into
# place whole: a half-installed Qt is never taken for a finished one.
staging=$work/install
cmake --install "$work/build" --prefix "$staging" >/dev/null
cp "$work/build/configure-line.txt" "$staging/configure-line.txt"
# The licences of Qt and the code it bundles, which go with every copy of the program.
qt_licenses_collect "$work/src" "$qt_version" "$staging/licenses"
# The host tools find the host's Qt from this file, relative to where they lie; it was written
# for the configured prefix.
host_prefix=$(realpath -m --relative-to="$prefix/bin" /usr)
host_data=$(realpath -m --relative-to=/usr "$prefix")
sed -i -e "s|^HostPrefix=.*|HostPrefix=$host_prefix|" -e "s|^HostData=.*|HostData=$host_data|" \
    "$staging/bin/target_qt.conf"
rm -rf "$prefix"
mv "$staging" "$prefix"
echo "$((SECONDS - started))" >"$seconds_file"
step_end
say "Qt for Windows ready in $prefix after $((SECONDS - started)) s"
echo "$prefix" >&"$result"
