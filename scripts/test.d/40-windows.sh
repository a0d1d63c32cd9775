#!/usr/bin/env bash
# CI stage: the whole program for 64-bit Windows, linked with a static Qt built from Debian's
# source (scripts/build-qt-windows.sh, cached), every test under Wine on Qt's offscreen
# platform, one real run on Xvfb with the windows platform, the ZIP and the installer, and the
# installer tried under Wine. The packages are left in build-windows/.
set -euo pipefail
cd "$(dirname "$0")/../.."
checkout=$(pwd)
source scripts/lib/tally.sh
stage_started=$SECONDS

werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
# Its own progress line, when it has to build Qt.
qt=$(scripts/build-qt-windows.sh | tail -n 1)
step_begin "building"

# Everything happens in a folder of the stage's own, which the account the tests run as owns:
# the checkout's own folder may be closed to it (a clone in /root).
scratch=$(mktemp -d /tmp/tavr2-windows.XXXXXX)
chmod 755 "$scratch"
# Windows refuses a file marked read-only to every user, but Wine keeps the mark as the Unix
# mode, which root passes by. So as root the tests run as nobody.
as_user=()
[[ $(id -u) -ne 0 ]] || as_user=(runuser -u nobody --)
wine_env() { echo env HOME="$scratch/home-$1" WINEPREFIX="$scratch/home-$1/prefix" WINEDEBUG=-all; }
# Every wait on Wine ends: a prefix's start, one test, one program, in seconds.
wine_seconds=300
cleanup() {
    $(wine_env build) "$checkout/cmake/wine-run.sh" wineserver -k >/dev/null 2>&1 || true
    for home in tests real-run installer; do
        "${as_user[@]}" $(wine_env $home) "$scratch/src/cmake/wine-run.sh" wineserver -k >/dev/null 2>&1 || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# The sources as they are in the checkout, build folders and Git's files left out.
mkdir "$scratch/src"
tar -C "$checkout" --exclude='./build*' --exclude=./.git --exclude=./fuzz-out --exclude=./dist -cf - . | tar -C "$scratch/src" -xf -
build=$scratch/build
# Wine starts in the folder it is started from, which the test account may not enter.
cd "$scratch"
# The build runs tavr2-data.exe under Wine to pack the list, in a prefix of its own, made
# here: what Wine says while it makes one goes to a log.
mkdir -p "$scratch/home-build"
timeout "$wine_seconds" $(wine_env build) "$checkout/cmake/wine-run.sh" wineboot --init >"$scratch/wineboot-build.log" 2>&1 ||
    { cat "$scratch/wineboot-build.log"; exit 1; }
build_started=$SECONDS
$(wine_env build) "$qt/bin/qt-cmake" -S "$scratch/src" -B "$build" -G Ninja \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$scratch/src/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVR2_TESTS=ON -DTAVR2_BENCH=OFF -DTAVR2_WERROR="$werror" >/dev/null
# The build runs programs under Wine too (the list's packing, the tests' listing).
timeout $((6 * wine_seconds)) $(wine_env build) cmake --build "$build"
$(wine_env build) "$checkout/cmake/wine-run.sh" wineserver -k >/dev/null 2>&1 || true
echo "Windows build: $((SECONDS - build_started)) s"
step_end

# Offscreen on Windows takes its faces from one folder: a sans face and a fixed-pitch one, as
# a Windows machine has. More DejaVu faces let a mathematical one become the default.
mkdir "$scratch/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf \
    "$scratch/fonts/"
mkdir -p "$scratch/home-tests" "$scratch/home-real-run" "$scratch/home-installer"
[[ ${#as_user[@]} -eq 0 ]] || chown -R nobody:nogroup "$scratch/build" "$scratch"/home-{tests,real-run,installer}
if ! "${as_user[@]}" test -x "$build" -a -w "$build" -a -r "$scratch/src/packaging/windows/tavr2.rc"; then
    echo "the test account cannot use $build" >&2
    exit 1
fi

step_begin "testing under Wine"
started=$SECONDS
wine_started=0
timeout "$wine_seconds" "${as_user[@]}" $(wine_env tests) "$scratch/src/cmake/wine-run.sh" wineboot --init \
    >"$scratch/wineboot.log" 2>&1 || wine_started=$?
if ((wine_started == 124)); then
    # A Wine that starts but never finishes is a fault here, not a machine without Wine.
    { echo "Wine's start of the test prefix did not end within $wine_seconds s. It said:"; cat "$scratch/wineboot.log"; } |
        report_failure "Wine's start"
    step_end 1 || true
    tally 0 1
    exit 1
elif ((wine_started != 0)); then
    echo "Wine cannot start on this machine, so the Windows tests are skipped. It said:"
    cat "$scratch/wineboot.log"
    step_end
    skip 1 "Wine cannot start here"
    exit 0
fi
echo "Wine prefix ready in $((SECONDS - started)) s"
status=0
# Rarely, under load, Wine ends a test program before its main() has
# run, with no output at all; such a test gets one more start. A test that fails in its body
# fails both times, and the first failure's output is shown.
count_ctest "${as_user[@]}" $(wine_env tests) QT_QPA_FONTDIR="Z:${scratch//\//\\}\\fonts" \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2 --timeout "$wine_seconds" || status=1
echo "Windows tests under Wine: $((SECONDS - started)) s, prefix included"
step_end

step_begin "trying the program and its packages"
# The real run, in a folder with the program and its list, as a user would unpack it.
mkdir "$scratch/real-run"
cp "$build/app/tavr2.exe" "$build/tavr2.dat" "$scratch/real-run/"
[[ ${#as_user[@]} -eq 0 ]] || chown -R nobody:nogroup "$scratch/real-run"
# The window tests that need Qt's windows platform (where the frame stands, the menu bar's font and
# height) run there too, on the same display.
tally_checks "${as_user[@]}" $(wine_env real-run) "$scratch/src/scripts/windows-xvfb.sh" "$scratch/real-run" \
    --window-tests "$build/tests/app/tavr2_window_native_test.exe" || status=1

# The two packages, then the installer on a fresh prefix.
package_started=$SECONDS
(cd "$build" && cpack -G ZIP >/dev/null)
cmake --build "$build" --target windows_installer >/dev/null
zip=$build/Tavrin2-*-windows-x64.zip
setup=$build/Tavrin2-*-windows-x64-setup.exe
zip=$(echo $zip)
setup=$(echo $setup)
# The upgrade: a later version of the same files with a changed list, one locality fewer.
version=$(sed -n 's/^project(Tavrin2 VERSION \([0-9][0-9.]*\).*/\1/p' "$scratch/src/CMakeLists.txt")
upgrade_version=$version.1
upgrade_files=$scratch/upgrade-files
mkdir "$scratch/upgrade"
cp -r "$build/installer-files" "$upgrade_files"
head -n -1 "$scratch/src/data/localities.csv" >"$scratch/changed.csv"
timeout "$wine_seconds" $(wine_env build) "$checkout/cmake/wine-run.sh" "$build/tools/datatool/tavr2-data.exe" pack \
    "Z:${scratch//\//\\}\\changed.csv" "Z:${upgrade_files//\//\\}\\tavr2.dat" >/dev/null
$(wine_env build) "$checkout/cmake/wine-run.sh" wineserver -k >/dev/null 2>&1 || true
cp "$upgrade_files/tavr2.dat" "$upgrade_files/share/tavr2/tavr2.dat"
upgrade_setup=$scratch/upgrade/Tavrin2-$upgrade_version-windows-x64-setup.exe
cmake -DFILES="$upgrade_files" -DSCRIPT="$scratch/src/packaging/windows/tavrin2.nsi" -DOUTPUT="$upgrade_setup" \
    -DVERSION="$upgrade_version" -DMAKENSIS=makensis -P "$scratch/src/packaging/windows/installer.cmake" >/dev/null
[[ ${#as_user[@]} -eq 0 ]] || chown nobody:nogroup "$zip" "$setup" "$upgrade_setup"
# The names inside the ZIP, without the one folder that holds them all.
zip_list=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||')
for file in tavr2.exe tavr2-launch.exe tavr2.dat share/tavr2/tavr2.dat tavr2-data.exe README.txt LICENSE.txt LOCALITIES-LICENSE.md ODbL-1.0.txt \
    licenses/README.txt licenses/qt/LGPL-3.0-only.txt licenses/qt/3rdparty/freetype/LICENSE.txt \
    licenses/qt/3rdparty/harfbuzz-ng/COPYING licenses/qt/3rdparty/zlib/LICENSE \
    licenses/qt/3rdparty/pcre2/LICENCE licenses/qt/3rdparty/libpng/LICENSE \
    licenses/mingw-w64/copyright licenses/gcc/copyright; do
    if grep -qxF "$file" <<<"$zip_list"; then
        tally 1 0
    else
        echo "FAILED: the ZIP lacks $file" | report_failure "the ZIP"
        tally 0 1
        status=1
    fi
done
tally_checks "${as_user[@]}" $(wine_env installer) "$scratch/src/scripts/windows-installer-check.sh" \
    "$setup" "$zip" "$upgrade_setup" "$upgrade_version" || status=1
echo "Windows packages made and tried: $((SECONDS - package_started)) s"

mkdir -p "$checkout/build-windows"
cp "$zip" "$setup" "$checkout/build-windows/"
ls -l "$checkout"/build-windows/Tavrin2-* | awk '{ print $5, $9 }'
x86_64-w64-mingw32-strip -o "$scratch/tavr2-stripped.exe" "$build/app/tavr2.exe"
echo "tavr2.exe: $(stat -c %s "$scratch/tavr2-stripped.exe") bytes stripped"
step_end "$status" || true
echo "The Windows stage: $((SECONDS - stage_started)) s"
exit "$status"
