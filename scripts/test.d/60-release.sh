#!/usr/bin/env bash
# CI stage: the release. scripts/release.sh runs twice on this commit, from two clones in
# different folders, with different umasks, time zones and temporary folders, one after the
# other; the two dist/ folders must hold the same files, byte for byte (diffoscope shows what
# differs), and SHA256SUMS must check. No shipped file may name a folder of the builds, the
# cache, the home folder, the user or the host. Every download names the one version of
# CMakeLists.txt, and the Windows programs and the installer carry it in their version resource,
# with the year of the changelog's date as dpkg reads it.
set -euo pipefail
cd "$(dirname "$0")/../.."
checkout=$(pwd)
source scripts/lib/tally.sh
export LC_ALL=C.UTF-8

# Shorter names than this are words (or folders) that a program holds anyway.
shortest_name=5
diffoscope_lines=400

status=0
# What a failed check printed (diffoscope's output, the files that name the machine) goes to
# the end of the run too.
check() {
    local output
    if output=$("$@" 2>&1); then
        [[ -z $output ]] || printf '%s\n' "$output"
        echo "ok: $*"
        tally 1 0
    else
        report_failure "$*" <<<"$output"
        echo "FAILED: $*"
        tally 0 1
        status=1
    fi
}

scratch=$(mktemp -d /tmp/tavr2-release-stage.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(Tavrin2 VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
first=$scratch/first/tavrin2
second=$scratch/second-folder/elsewhere/t2
for clone in "$first" "$second"; do
    git clone --quiet --no-checkout "$checkout" "$clone"
    git -C "$clone" checkout --quiet --detach "$commit"
done
mkdir "$scratch/tmp-first" "$scratch/tmp-second"

step "the first release, umask 022" sh -c 'cd "$1" && umask 022 && TZ=UTC TMPDIR=$2 \
    bash scripts/release.sh --dist "$3"' - "$first" "$scratch/tmp-first" "$scratch/dist-first" ||
    status=1
step "the second release, elsewhere, umask 077" sh -c 'cd "$1" && umask 077 && TZ=Pacific/Kiritimati TMPDIR=$2 \
    bash scripts/release.sh --dist "$3"' - "$second" "$scratch/tmp-second" "$scratch/dist-second" ||
    status=1
a=$scratch/dist-first
b=$scratch/dist-second
if ((status != 0)); then
    echo "FAILED: release.sh"
    tally 0 1
    exit 1
fi

# The same files, byte for byte.
same_files() {
    diff <(cd "$a" && ls) <(cd "$b" && ls)
}
same_bytes() {
    local file differs=0
    for file in "$a"/*; do
        file=$(basename "$file")
        [[ -f $b/$file ]] || continue
        if ! cmp -s "$a/$file" "$b/$file"; then
            differs=1
            echo "$file differs between the two builds:"
            diffoscope --no-progress --text - "$a/$file" "$b/$file" | head -n "$diffoscope_lines" || true
        fi
    done
    ((differs == 0))
}
sums_check() {
    (cd "$a" && sha256sum --quiet -c SHA256SUMS) &&
        diff <(cd "$a" && ls | grep -vx SHA256SUMS) <(cut -c67- "$a/SHA256SUMS")
}
step_begin "comparing the two releases and checking what they hold"
check same_files
check same_bytes
check sums_check

# Every file that a build makes, unpacked: the package's contents and control files, the ZIP,
# and the compressed files inside them. The source archive holds the commit's files as they
# are (whose scripts name such folders as examples); the installer is packed from the same
# files as the ZIP, and is searched as it is.
unpacked=$scratch/unpacked
mkdir -p "$unpacked/deb" "$unpacked/zip"
dpkg-deb -R "$a"/tavrin2_"$version"_*.deb "$unpacked/deb"
unzip -q "$a/Tavrin2-$version-windows-x64.zip" -d "$unpacked/zip"
mkdir "$unpacked/web"
unzip -q "$a/Tavrin2-$version-web.zip" -d "$unpacked/web"
find "$unpacked" -name '*.gz' -exec gzip -dk {} +

# The folders and names of this machine and of the two builds.
# (A home folder of "/" would match every path.)
machine_names=()
for name in "$scratch" "$first" "$second" "$scratch/tmp-first" "$scratch/tmp-second" "$checkout" \
    "${HOME:-}" "$(cd ~ && pwd -P)" "${XDG_CACHE_HOME:-$HOME/.cache}/tavr2" tavr2-release. .build-qt- \
    "$(id -un)" "$(hostname)"; do
    if ((${#name} >= shortest_name)); then machine_names+=("$name"); fi
done
no_machine_names() {
    local found
    found=$(grep -rlaF --exclude="tavrin2-$version.tar.gz" "${machine_names[@]/#/-e}" "$unpacked" "$a" || true)
    [[ -z $found ]] && return 0
    echo "these files name a folder or name of the build machine:"
    printf '  %s\n' $found
    grep -raoF --exclude="tavrin2-$version.tar.gz" "${machine_names[@]/#/-e}" "$unpacked" "$a" | sort | uniq -c | head -n 20
    return 1
}
check no_machine_names

# One version everywhere. The date is the changelog's as dpkg reads it ("Tue, 01 Dec 2026 ..."),
# not as the build does, in the time zone it is written in.
changelog_date=$(date -d "$(dpkg-parsechangelog -l packaging/debian/changelog -S Date | cut -d' ' -f2-4)" +%F)
deb_version() { [[ $(dpkg-deb --field "$a"/tavrin2_"$version"_*.deb Version) == "$version" ]]; }
metainfo_release() {
    grep -qF "<release version=\"$version\" date=\"$changelog_date\"/>" \
        "$unpacked/deb/usr/share/metainfo/lu.tavrin2.tavr2.metainfo.xml"
}
changelog_top() {
    [[ $(head -n 1 "$unpacked/deb/usr/share/doc/tavrin2/changelog") == "tavrin2 ($version) "* ]]
}
manual_headers() {
    local page
    for page in "$unpacked"/deb/usr/share/man/man*/*[0-9]; do
        head -n 1 "$page" | grep -qE "^\.TH [^ ]+ [16] $changelog_date \"Tavrin2 $version\" " ||
            { echo "$page: $(head -n 1 "$page")"; return 1; }
    done
}
# A read-me's title names the version and is underlined to its length.
readme_title() {
    local readme=$1 title=$2 rule
    rule=$(printf '%*s' "${#title}" '' | tr ' ' =)
    diff <(head -n 2 "$readme" | tr -d '\r') <(printf '%s\n' "$title" "$rule")
}
# The download names in the README and the docs are this version's.
readme_file_names() {
    local names
    names=$(grep -ohE 'tavrin2_[0-9][0-9.]*_amd64\.deb|Tavrin2-[0-9][0-9.]*-[a-z0-9-]+\.(zip|exe)|tavrin2-[0-9][0-9.]*\.tar\.gz' README.md docs/*.md | sort -u)
    [[ -n $names ]] && ! grep -v -e "_${version}_" -e "-${version}-" -e "-${version}\.tar" <<<"$names"
}
# A program's version resource, as its UTF-16 strings name pairs of key and value, and its
# fixed part, which follows the UTF-16 key VS_VERSION_INFO: a signature, the structure's version,
# then the file's and the product's version, each as two words of two numbers.
version_resource() {
    local exe=$1 name=$2 strings key offset major minor patch tweak high low fixed
    strings=$(strings -el -n 3 "$exe" | sed -n '/^StringFileInfo$/,/^VarFileInfo$/p')
    for key in "FileVersion=$version" "ProductVersion=$version" "ProductName=Tavrin2" \
        "OriginalFilename=$name" "LegalCopyright=Copyright (C) ${changelog_date%%-*} Tavrin2 developers"; do
        grep -A1 -xF "${key%%=*}" <<<"$strings" | tail -n 1 | grep -qxF "${key#*=}" ||
            { echo "$name: no $key"; return 1; }
    done
    grep -A1 -xF FileDescription <<<"$strings" | tail -n 1 | grep -q 'Tavrin2' || { echo "$name: no description"; return 1; }
    offset=$(LC_ALL=C grep -obUaP 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N\x00_\x00I\x00N\x00F\x00O\x00\x00\x00(\x00\x00)?\K\xbd\x04\xef\xfe' "$exe" |
        head -n 1 | cut -d: -f1)
    [[ -n $offset ]] || { echo "$name: no fixed version information"; return 1; }
    IFS=. read -r major minor patch tweak <<<"$version"
    high=$((major << 16 | minor))
    low=$((${patch:-0} << 16 | ${tweak:-0}))
    fixed=$(od -An -v -tu4 -j $((offset + 8)) -N 16 "$exe" | xargs)
    [[ $fixed == "$high $low $high $low" ]] || { echo "$name: its fixed version is $fixed, not $version"; return 1; }
}
windows_versions() {
    local folder=$unpacked/zip/Tavrin2-$version-windows-x64 exe
    for exe in tavr2.exe tavr2-data.exe; do
        [[ -f $folder/$exe ]] || { echo "the ZIP lacks $exe"; return 1; }
    done
    for exe in "$folder"/*.exe; do
        version_resource "$exe" "$(basename "$exe")" || return 1
    done
}
installer_version() {
    local setup=Tavrin2-$version-windows-x64-setup.exe
    version_resource "$a/$setup" "$setup" || return 1
    grep -A1 -xF FileDescription <<<"$(strings -el -n 3 "$a/$setup")" | tail -n 1 | grep -qxF "Tavrin2 $version Setup" ||
        { echo "$setup: its description is not \"Tavrin2 $version Setup\""; return 1; }
}
# The licence notes of the Windows and browser downloads name the files of dist/ that hold the
# sources, offer nothing by mail, and dist/ holds each Qt's configure line and patches as the
# downloads carry them.
licenses_name_sources() {
    local notes=$1 least=$2 names name
    names=$(tr -d '\r' <"$notes" | sed -n 's/^  \([^ ]*\): .*/\1/p')
    [[ $(wc -l <<<"$names") -ge $least ]] || { echo "$notes names too few files: $names"; return 1; }
    for name in $names; do
        [[ -f $a/$name ]] || { echo "$notes names $name, which dist/ lacks"; return 1; }
    done
    ! grep -n '\.invalid' "$notes"
}
qt_build_files() {
    local patch
    # The Windows downloads' text files have Windows line endings.
    cmp "$a/qt6-base-windows-configure-line.txt" \
        <(tr -d '\r' <"$unpacked/zip/Tavrin2-$version-windows-x64/licenses/qt/configure-line.txt") &&
        cmp "$a/qt6-base-web-configure-line.txt" "$unpacked/web/Tavrin2-$version-web/licenses/qt/configure-line.txt" || return 1
    # Every patch of the one set, and those an emscripten newer than Debian 12's adds, as the
    # page's Qt carries them.
    for patch in scripts/qt-patches/wasm/*.patch; do
        [[ -f $web_qt_patches/$(basename "$patch") ]] || { echo "the page's Qt lacks $(basename "$patch")"; return 1; }
    done
    for patch in "$web_qt_patches"/*.patch; do
        cmp "$patch" "$a/qt6-base-web-$(basename "$patch")" &&
            cmp "$patch" "$(ls scripts/qt-patches/wasm*/"$(basename "$patch")")" || return 1
    done
    diff <(cd "$web_qt_patches" && ls) <(cd "$a" && ls qt6-base-web-*.patch | sed 's/^qt6-base-web-//')
}
# Qt's browser platform (src/plugins/platforms/wasm/) is GPL-3.0-only, not LGPL: the browser
# download's licence note names that folder with its licence, each of the project's patches to
# it, and the GPL version 3 as the licence of the page as a whole.
web_gpl_parts() {
    local notes=$1 text patch
    text=$(tr -d '\r' <"$notes" | tr -s ' \n' '  ')
    grep -qE 'src/plugins/platforms/wasm/ \([^)]*\) are licensed under the GNU General Public License version 3 only \(GPL-3\.0-only' <<<"$text" ||
        { echo "$notes does not give src/plugins/platforms/wasm/ as GPL-3.0-only"; return 1; }
    grep -qF 'The page as a whole, tavr2.wasm and tavr2.js, is therefore under the GNU General Public License version 3' <<<"$text" ||
        { echo "$notes does not put the page as a whole under the GPL version 3"; return 1; }
    for patch in "$web_qt_patches"/*.patch; do
        grep -q '^+++ b/src/plugins/platforms/wasm/' "$patch" || continue
        grep -qE "and so are the project's patches to them \([^)]*qt/patches/$(basename "$patch")" <<<"$text" ||
            { echo "$notes does not name $(basename "$patch") among the GPL-3.0-only parts"; return 1; }
    done
}
# The project's patches that the page's Qt was built with, as the download carries them.
web_qt_patches=$unpacked/web/Tavrin2-$version-web/licenses/qt/patches
web_patches=$(ls "$web_qt_patches"/*.patch | wc -l)
check licenses_name_sources "$unpacked/zip/Tavrin2-$version-windows-x64/licenses/README.txt" 7
check licenses_name_sources "$unpacked/web/Tavrin2-$version-web/licenses/README.txt" $((7 + web_patches))
check web_gpl_parts "$unpacked/web/Tavrin2-$version-web/licenses/README.txt"
check qt_build_files
check deb_version
check metainfo_release
check changelog_top
check manual_headers
check readme_title "$unpacked/zip/Tavrin2-$version-windows-x64/README.txt" "Tavrin2 $version for Windows"
check readme_title "$unpacked/web/Tavrin2-$version-web/README.txt" "Tavrin2 $version for the browser"
check readme_file_names
check windows_versions
check installer_version

# --dist replaces an earlier release, never a folder of anything else.
refuses_foreign_dist() {
    mkdir -p "$scratch/foreign"
    echo mine >"$scratch/foreign/notes.txt"
    ! (cd "$first" && bash scripts/release.sh --dist "$scratch/foreign" >/dev/null 2>&1) &&
        [[ $(cat "$scratch/foreign/notes.txt") == mine ]]
}
check refuses_foreign_dist

# The changelog's top entry and the project's version must agree, or the build stops.
changelog_cases=(
    "1.0|Tue, 01 Dec 2026 12:00:00 +0000|1.0|0|1.0 2026-12-01"
    "1.1|Sat, 5 Sep 2026 08:00:00 +0200|1.1|0|1.1 2026-09-05"
    "1.1|Tue, 01 Dec 2026 12:00:00 +0000|1.0|1|"
)
changelog_case() {
    local entry=$1 date=$2 project=$3 want_status=$4 want_output=$5 output run_status=0
    printf 'tavrin2 (%s) unstable; urgency=medium\n\n  * A change.\n\n -- A B <a@b.invalid>  %s\n\ntavrin2 (0.9) unstable; urgency=medium\n\n  * Older.\n\n -- A B <a@b.invalid>  Mon, 02 Feb 2026 12:00:00 +0000\n' \
        "$entry" "$date" >"$scratch/changelog"
    output=$(cmake -DCHANGELOG="$scratch/changelog" -DVERSION="$project" -P cmake/releaseinfo.cmake 2>&1) || run_status=1
    ((run_status == want_status)) && { ((want_status != 0)) || [[ $output == "$want_output" ]]; } ||
        { echo "$output"; return 1; }
}
for row in "${changelog_cases[@]}"; do
    IFS='|' read -r entry date project want_status want_output <<<"$row"
    check changelog_case "$entry" "$date" "$project" "$want_status" "$want_output"
done

echo "dist/ of the first build:"
(cd "$a" && ls -l --time-style=+ | awk 'NR > 1 { print $5, $NF }')
step_end "$status" || true
exit "$status"
