#!/usr/bin/env bash
# Builds the host tools (moc, rcc, uic and the rest that a cross build of Qt runs, with their
# CMake packages) of the Qt that the Windows programs and the page are built from, for a
# release whose own Qt is of another version: a cross-built Qt needs host tools of its own
# version. From the same Debian qt6-base source, with the host's compiler, into a cache folder,
# and prints that Qt's folder as its last line. A Qt already there is reused.
#
# Usage: scripts/build-qt-host.sh [--parallel JOBS]   (default: every core)
# Cache: ${XDG_CACHE_HOME:-~/.cache}/tavr2/qt-<version>-host-gcc<version>-<options hash>
# It needs no root: the source comes through an apt index of its own (scripts/lib/qt-source.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
patches_dir=$root/scripts/qt-patches/host
source "$root/scripts/lib/qt-source.sh"

# Only what the tools and the modules' CMake packages need: no platform plugin, no libraries
# of the system beyond the C++ runtime.
qt_configure_options=(
    -release -nomake examples -nomake tests
    -no-opengl -no-feature-vulkan -no-dbus -no-icu -no-glib -no-libudev -no-fontconfig -no-xcb
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent
    -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz
)

say() { echo "build-qt-host: $*" >&2; }
source "$root/scripts/lib/qt-build.sh"

qt_build_jobs "$@"

qt_build_need g++ cmake ninja perl dpkg-source patch
qt_version=$qt_source_version
qt_upstream=${qt_version%%+*}
compiler_version=$(dpkg-query -W -f='${Version}' g++)
compiler_upstream=${compiler_version#*:}
compiler_upstream=${compiler_upstream%%-*}
patches=()
for patch_file in "$patches_dir"/*.patch; do [[ -f $patch_file ]] && patches+=("$patch_file"); done

# Any change of source, compiler, options or patches names a new Qt.
options_hash=$(printf '%s\n' "$qt_version" "$compiler_version" "${qt_configure_options[@]}" \
    | cat - "${patches[@]}" | sha256sum | cut -c1-12)
qt_build_begin "qt-$qt_upstream-host-gcc$compiler_upstream-$options_hash" lib/cmake/Qt6/Qt6Config.cmake libexec/moc

qt_build_unpack "${patches[@]}"
# Its files find each other relative to themselves, so it is configured for its place in the
# cache and installed beside it first.
configure=("$work/src/configure" -prefix "$prefix" "${qt_configure_options[@]}" -- -G Ninja)
printf '%q ' "${configure[@]}" | sed -e "s|$work/src|<qt6-base source>|g" >"$work/build/configure-line.txt"
echo >>"$work/build/configure-line.txt"
qt_build_compile "$jobs" "${configure[@]}"
qt_build_install
qt_build_finish "Qt's host tools"
