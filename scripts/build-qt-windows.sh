#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows from Debian's own qt6-base source (the version of the
# host Qt, Debian's patches applied) with the MinGW-w64 compilers, into a cache folder outside
# the checkout, and prints that Qt's folder as its last line. A Qt already there is reused.
#
# Usage: scripts/build-qt-windows.sh
# Cache: ${XDG_CACHE_HOME:-~/.cache}/tavr2/qt-<version>-<compiler>-<options hash>
# Root is needed only for apt (a deb-src entry and the package index): as another user it runs
# sudo for those steps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compilers_file=$root/cmake/mingw-w64-compilers.cmake
system_lock=/tmp/tavr2-system.lock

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

say() { echo "build-qt-windows: $*" >&2; }
as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

for tool in x86_64-w64-mingw32-g++-posix cmake ninja perl dpkg-source; do
    command -v "$tool" >/dev/null || { say "$tool is missing (see scripts/setup.sh)"; exit 1; }
done
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) \
    || { say "the host Qt (qt6-base-dev) is missing"; exit 1; }
qt_upstream=${qt_version%%+*}
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
compiler_upstream=${compiler_version%%-*}

# Any change of source, compiler, options or shared code options names a new Qt.
options_hash=$(printf '%s\n' "$qt_version" "$compiler_version" "${qt_configure_options[@]}" \
    | cat - "$compilers_file" | sha256sum | cut -c1-12)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/tavr2
name=qt-$qt_upstream-mingw-gcc$compiler_upstream-$options_hash
prefix=$cache_root/$name
if [[ -f $prefix/lib/cmake/Qt6/Qt6Config.cmake && -x $prefix/bin/qt-cmake ]]; then
    say "reusing $prefix"
    echo "$prefix"
    exit 0
fi

started=$SECONDS
mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/.build-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The machine's own Debian archive and suites, as deb-src, in a file of our own; apt checks
# the sources' signatures with the keys those entries already name.
existing() {
    local file
    for file in "$@"; do
        [[ -f $file ]] && printf '%s\0' "$file"
    done
    return 0
}
source_entry() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # deb822 stanzas whose suites are this release's; comment lines dropped.
    existing /etc/apt/sources.list.d/*.sources | xargs -r -0 cat | awk -v codename="$codename" '
        BEGIN { RS = ""; FS = "\n" }
        {
            stanza = ""; is_deb = 0; ours = 0; enabled = 1
            for (i = 1; i <= NF; i++) {
                line = $i
                if (line ~ /^#/) continue
                if (line ~ /^Types:/) { is_deb = (line ~ /[ \t]deb([ \t]|$)/); line = "Types: deb-src" }
                if (line ~ /^Suites:/ && line ~ ("[ \t]" codename "([ \t-]|$)")) ours = 1
                if (line ~ /^Enabled:[ \t]*no/) enabled = 0
                stanza = stanza line "\n"
            }
            if (is_deb && ours && enabled) printf "%s\n", stanza
        }'
}
source_list_lines() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    existing /etc/apt/sources.list /etc/apt/sources.list.d/*.list | xargs -r -0 cat \
        | awk -v codename="$codename" '$1 == "deb" && $0 ~ ("[ \t]" codename "(-[a-z]+)?[ \t]") { $1 = "deb-src"; print }'
}
if ! apt-cache showsrc --only-source qt6-base 2>/dev/null | grep -qx "Version: $qt_version"; then
    say "adding the Debian archive's deb-src entries, then updating apt's index"
    entry_sources=$(source_entry)
    entry_list=$(source_list_lines)
    if [[ -z $entry_sources && -z $entry_list ]]; then
        say "no Debian entry for this release in /etc/apt: cannot find qt6-base's source"
        exit 1
    fi
    header="# Debian's sources for the packages in use, for building Qt for Windows (scripts/build-qt-windows.sh)."
    [[ -z $entry_sources ]] || printf '%s\n%s' "$header" "$entry_sources" \
        | as_root flock "$system_lock" tee /etc/apt/sources.list.d/tavr2-deb-src.sources >/dev/null
    [[ -z $entry_list ]] || printf '%s\n%s\n' "$header" "$entry_list" \
        | as_root flock "$system_lock" tee /etc/apt/sources.list.d/tavr2-deb-src.list >/dev/null
    as_root flock "$system_lock" apt-get update -qq
fi

say "fetching qt6-base $qt_version's source"
(cd "$work" && apt-get source -qq --download-only "qt6-base=$qt_version" >&2)
# apt has checked the files against the archive's signed index; dpkg-source would also like
# the uploader's key, which only the debian-keyring package has, and says so in its log.
dpkg-source -x "$work"/qt6-base_*.dsc "$work/src" >"$work/dpkg-source.log" 2>&1 \
    || { cat "$work/dpkg-source.log" >&2; say "cannot unpack the source"; exit 1; }
[[ -f $work/src/src/3rdparty/freetype/include/ft2build.h ]] \
    || { say "the source has no bundled FreeType"; exit 1; }

# Qt's own configure line, written down for anyone who builds it by hand.
configure=("$work/src/configure" -prefix "$prefix" "${qt_configure_options[@]}"
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$compilers_file"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
mkdir "$work/build"
(cd "$work/build" && printf '%q ' "${configure[@]}" >configure-line.txt)
say "configuring: ${configure[*]}"
configure_started=$SECONDS
(cd "$work/build" && "${configure[@]}" >configure.log 2>&1) \
    || { tail -n 40 "$work/build/configure.log" >&2; say "configure failed"; exit 1; }
say "configured in $((SECONDS - configure_started)) s; building on $(nproc) cores"
build_started=$SECONDS
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build/build.log" 2>&1 \
    || { grep -B2 -A12 -m3 'error' "$work/build/build.log" >&2 || tail -n 40 "$work/build/build.log" >&2
         say "build failed"; exit 1; }
say "built in $((SECONDS - build_started)) s"
# Qt finds its files relative to itself, so it is installed beside the cache and moved into
# place whole: a half-installed Qt is never taken for a finished one.
staging=$work/install
cmake --install "$work/build" --prefix "$staging" >/dev/null
cp "$work/build/configure-line.txt" "$staging/configure-line.txt"
# The licences of Qt and the code it bundles, which go with every copy of the program.
mkdir -p "$staging/licenses"
cp "$work/src/LICENSES/"* "$staging/licenses/"
for part in freetype harfbuzz-ng zlib pcre2 libpng md4c double-conversion; do
    dir=$work/src/src/3rdparty/$part
    [[ -d $dir ]] || continue
    find "$dir" -maxdepth 2 -type f \( -iname 'LICENSE*' -o -iname 'LICENCE*' -o -iname 'COPYING*' -o -iname 'FTL.TXT' \
        -o -iname 'qt_attribution.json' -o -iname 'README' \) -printf '%P\n' \
        | while read -r file; do
            mkdir -p "$staging/licenses/3rdparty/$part/$(dirname "$file")"
            cp "$dir/$file" "$staging/licenses/3rdparty/$part/$file"
        done
done
cp "$work/src/debian/copyright" "$staging/licenses/debian-copyright"
echo "qt6-base $qt_version" >"$staging/licenses/SOURCE-VERSION"
rm -rf "$prefix"
mv "$staging" "$prefix"
say "Qt for Windows ready in $prefix after $((SECONDS - started)) s"
echo "$prefix"
