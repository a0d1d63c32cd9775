#!/usr/bin/env bash
# Builds every download of the current commit into dist/: the source archive, the Debian
# package, the Windows ZIP and installer, the browser's ZIP, the source of the Qts linked into
# the Windows programs and the page with their configure lines and patches, the Debian package
# versions the build used, and SHA256SUMS over all of them. Two runs on the same commit, with
# the same packages installed, give the same bytes, wherever the checkout lies.
#
# Usage: scripts/release.sh [--dist FOLDER] [--jobs N]
# Run in an unpacked source archive instead of a Git checkout, it rebuilds that archive's
# downloads (all but the archive itself). TAVR2_QT_SOURCE=FOLDER takes qt6-base's source
# files (the .dsc and the tarballs it names) from FOLDER instead of fetching them.
# It reuses the caches of the test stages (${XDG_CACHE_HOME:-~/.cache}/tavr2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/lib/qt-source.sh

say() { echo "release: $*" >&2; }

dist=$root/dist
jobs=$(nproc)
while (($#)); do
    case $1 in
        --dist) dist=$(realpath -m "$2"); shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        *) say "usage: release.sh [--dist FOLDER] [--jobs N]"; exit 2 ;;
    esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { say "--jobs takes a number"; exit 2; }

version=$(sed -n 's/^project(Tavrin2 VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { say "CMakeLists.txt names no version in project()"; exit 1; }

# The packages whose versions decide the bytes: compilers, linkers, libraries linked in, the
# tools that pack, Wine, which runs tavr2-data.exe to pack the Windows list, and the compilers
# of the page. Where a name carries a version, it is that of the release's own compiler and
# Python (12 and 3.11 on Debian 12, 14 and 3.13 on Debian 13).
gcc_major=$(gcc -dumpversion | cut -d. -f1)
python=$(python3 -c 'import sys; print(f"python{sys.version_info[0]}.{sys.version_info[1]}")')
[[ $gcc_major =~ ^[0-9]+$ && $python =~ ^python3\.[0-9]+$ ]] || { say "cannot tell the versions of gcc and python3"; exit 1; }
build_packages=(build-essential "gcc-$gcc_major" "g++-$gcc_major" "cpp-$gcc_major" binutils libc6-dev "libstdc++-$gcc_major-dev"
    cmake ninja-build qt6-base-dev qt6-base-dev-tools libqt6core6 libqt6gui6 libqt6widgets6
    libgl-dev gzip dpkg-dev git xz-utils
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime
    gcc-mingw-w64-base binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev mingw-w64-common
    nsis nsis-common wine64 libwine
    emscripten binaryen nodejs "$python")

in_git=
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [[ $(git rev-parse --show-toplevel) == "$root" ]] && in_git=yes

work=$(mktemp -d "${TMPDIR:-/tmp}/tavr2-release.XXXXXX")
cleanup() {
    [[ -d $work/home ]] && env HOME="$work/home" WINEPREFIX="$work/home/prefix" "$root/cmake/wine-run.sh" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS

# Only an earlier release's folder, or an empty one, is replaced: --dist may name any folder,
# and a release's folder may have got other files since. Each entry must be SHA256SUMS or a
# file that it lists.
if [[ -e $dist || -L $dist ]]; then
    [[ -d $dist ]] || { say "$dist is no folder: name an empty or a new folder"; exit 1; }
    listed=
    [[ -f $dist/SHA256SUMS && ! -L $dist/SHA256SUMS ]] && listed=$(cut -c67- "$dist/SHA256SUMS")
    foreign=()
    while IFS= read -r -d '' entry; do
        name=${entry#"$dist"/}
        if [[ -d $entry || -L $entry ]] || { [[ $name != SHA256SUMS ]] && ! grep -qxF -- "$name" <<<"$listed"; }; then
            [[ -d $entry && ! -L $entry ]] && name+=/
            foreign+=("$name")
        fi
    done < <(find "$dist" -mindepth 1 -maxdepth 1 -print0 | LC_ALL=C sort -z)
    if ((${#foreign[@]})); then
        say "$dist holds what no release put there: ${foreign[*]}; name an empty or a new folder"
        exit 1
    fi
fi
rm -rf "$dist"
mkdir -p "$dist"
src=$work/tavrin2-$version
if [[ -n $in_git ]]; then
    commit=$(git rev-parse HEAD)
    [[ -z $(git status --porcelain --untracked-files=no) ]] \
        || say "the checkout has changes that are not committed: the release is of commit $commit without them"
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct "$commit")}
    # git archive stamps each entry with the commit's time; gzip -n keeps no name and no time.
    archive=$dist/tavrin2-$version.tar.gz
    git archive --format=tar --prefix="tavrin2-$version/" "$commit" | gzip -9n >"$archive"
    tar -C "$work" -xzf "$archive"
    say "commit $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
else
    stamp=$(cat packaging/source-date-epoch)
    [[ $stamp =~ ^[0-9]+$ ]] || { say "neither a Git checkout nor an unpacked source archive"; exit 1; }
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$stamp}
    mkdir "$src"
    tar -C "$root" --exclude=./dist --exclude='./build*' -cf - . | tar -C "$src" -xf -
    say "an unpacked source archive, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
fi
# Neither the builder's time zone nor their language reaches a file.
export TZ=UTC LC_ALL=C.UTF-8

# The Debian package.
linux=$work/build-linux
cmake -S "$src" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVR2_TESTS=OFF -DTAVR2_BENCH=OFF >"$work/linux-configure.log" \
    || { cat "$work/linux-configure.log" >&2; exit 1; }
cmake --build "$linux" --parallel "$jobs" >"$work/linux-build.log" \
    || { tail -n 40 "$work/linux-build.log" >&2; exit 1; }
# cpack gives the folders and the .deb's members the modes its umask leaves; dpkg-buildpackage
# packs with umask 022 for the same reason.
(cd "$linux" && umask 022 && cpack -G DEB >/dev/null)
cp "$linux"/tavrin2_"$version"_*.deb "$dist/"
say "the Debian package after $((SECONDS - started)) s"

# The Windows programs, with the static Qt that the Windows stage uses.
qt=$("$src/scripts/build-qt-windows.sh" --parallel "$jobs" | tail -n 1)
windows=$work/build-windows
mkdir -p "$work/home"
# A Wine program that hangs is ended, and said, after ten minutes (cmake/wine-run.sh).
wine_env=(env HOME="$work/home" WINEPREFIX="$work/home/prefix" WINEDEBUG=-all TAVR2_WINE_SECONDS=600)
"${wine_env[@]}" "$qt/bin/qt-cmake" -S "$src" -B "$windows" -G Ninja \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVR2_TESTS=OFF -DTAVR2_BENCH=OFF >"$work/windows-configure.log" \
    || { cat "$work/windows-configure.log" >&2; exit 1; }
"${wine_env[@]}" cmake --build "$windows" --parallel "$jobs" >"$work/windows-build.log" \
    || { tail -n 40 "$work/windows-build.log" >&2; exit 1; }
(cd "$windows" && umask 022 && cpack -G ZIP >/dev/null)
(umask 022 && cmake --build "$windows" --target windows_installer >/dev/null)
cp "$windows/Tavrin2-$version-windows-x64.zip" "$windows/Tavrin2-$version-windows-x64-setup.exe" "$dist/"
say "the Windows downloads after $((SECONDS - started)) s"

# The browser's download: scripts/build-web.sh BUILD makes BUILD/Tavrin2-<version>-web.zip,
# with the static Qt for the browser that the web stage uses.
bash "$src/scripts/build-web.sh" "$work/build-web" >/dev/null
cp "$work/build-web/Tavrin2-$version-web.zip" "$dist/"
# The Qt it built with is the one its build folder was configured with.
web_qt=$(sed -n 's|^CMAKE_TOOLCHAIN_FILE:FILEPATH=\(.*\)/lib/cmake/Qt6/qt.toolchain.cmake$|\1|p' \
    "$work/build-web/CMakeCache.txt")
[[ -d $web_qt ]] || { say "the browser's build names no Qt in its CMakeCache.txt"; exit 1; }
say "the browser's download after $((SECONDS - started)) s"

# The source of the two Qts inside the downloads, exactly as Debian's archive has it, and how
# each was configured. Debian's patches are in its .debian.tar.xz; the project applies none of
# its own to the Qt for Windows, and the patches in scripts/qt-patches/wasm/ to the Qt for the
# browser (with an emscripten newer than Debian 12's, those of wasm-newer-emscripten/ too).
qt_package=$(cut -d' ' -f2 "$qt/licenses/SOURCE-VERSION")
web_qt_package=$(cut -d' ' -f2 "$web_qt/licenses/SOURCE-VERSION")
[[ $web_qt_package == "$qt_package" ]] \
    || { say "the Qt for Windows is built from qt6-base $qt_package, the one for the browser from $web_qt_package"; exit 1; }
qt_source=$(qt_source_fetch "$qt_package")
cp "$qt_source"/qt6-base_* "$dist/"
cp "$qt/configure-line.txt" "$dist/qt6-base-windows-configure-line.txt"
cp "$web_qt/configure-line.txt" "$dist/qt6-base-web-configure-line.txt"
for patch_file in "$web_qt"/patches/*.patch; do
    cp "$patch_file" "$dist/qt6-base-web-$(basename "$patch_file")"
done

# PACKAGE's name, version and architecture; for a name that only a package of another name
# provides (Debian 13's libqt6core6t64 provides libqt6core6), that package's.
package_versions() {
    local package=$1 status provider
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) || status=
    if [[ $status != i* ]]; then
        provider=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null | awk -v name="$package" '
            $1 ~ /^i/ { for (i = 3; i <= NF; i++) { word = $i; sub(/,$/, "", word); if (word == name) { print $2; exit } } }')
        [[ -n $provider ]] || { echo "$package (not installed)"; return; }
        package=$provider
    fi
    dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' "$package"
}

# What the build used; a rebuild gives the same bytes with the same versions.
{
    echo "# The Debian packages that built this release (dpkg-query), on $(. /etc/os-release && echo "$PRETTY_NAME")."
    echo "# A rebuild gives the same bytes with these versions installed."
    for package in "${build_packages[@]}"; do
        package_versions "$package"
    done
    echo "# The source of the Qts for Windows and for the browser: qt6-base $qt_package"
} >"$dist/build-packages.txt"

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort \
    | xargs sha256sum >SHA256SUMS)
say "dist/ ready after $((SECONDS - started)) s:"
(cd "$dist" && ls -l --time-style=+ | awk 'NR > 1 { print $5, $NF }') >&2
