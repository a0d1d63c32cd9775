#!/usr/bin/env bash
# CI stage: Debian's qt6-base source, as scripts/lib/qt-source.sh fetches it for the Windows
# build, into an empty cache folder, by root and by a user without sudo: every file that the
# .dsc lists is there with its checksum, apt said nothing, and /etc/apt is as it was. Root
# also takes away the deb-src entry that earlier versions added, tried in a mount namespace of
# its own with a copy of /etc/apt, so the system's is never changed. Needs Debian's archive.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/tally.sh

user=tavr2-nr-$$
old_entry=/etc/apt/sources.list.d/tavr2-deb-src.sources
# The one that the Qts for Windows and the browser are built from, on any release.
version=$(source scripts/lib/qt-source.sh && echo "$qt_source_version")

# In /tmp whatever TMPDIR says: the user must be able to enter it.
work=$(mktemp -d /tmp/tavr2-qt-source.XXXXXX)
chmod 755 "$work"
user_made=
cleanup() {
    [[ -z $user_made ]] || userdel --remove "$user" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp scripts/lib/qt-source.sh "$work/"
chmod 644 "$work/qt-source.sh"

# Every entry under the folder: type, mode, owner, size, time and, for a file, its checksum.
snapshot() {
    (cd "$1" && find . -printf '%y %m %u:%g %s %T@ %p\n' | LC_ALL=C sort &&
        find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}

# fetch WHO CACHE: qt_source_fetch as root or as the user, into CACHE, with nothing of our
# environment; its status in status, what it printed in output.
fetch() {
    local as=()
    [[ $1 == user && $(id -u) -eq 0 ]] && as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups)
    status=0
    output=$(cd "$work" && "${as[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/home-$1" XDG_CACHE_HOME="$2" \
        bash -c 'source ./qt-source.sh; say() { echo "say: $*" >&2; }; qt_source_fetch "$1"' _ "$version" 2>&1) || status=$?
}

# What is wrong with the fetch into CACHE that printed output, one line each.
fetched_problems() {
    local cache=$1 folder
    folder=$cache/tavr2/qt6-base-source-$version
    ((status == 0)) || echo "exit status $status"
    [[ $(tail -n 1 <<<"$output") == "$folder" ]] || echo "its last line is not $folder"
    local said
    said=$(grep -v -e "^say: fetching " -e "^$folder\$" <<<"$output" || true)
    [[ -z $said ]] || echo "it said more than where the source is: $said"
    compgen -G "$folder/qt6-base_*.dsc" >/dev/null || { echo "no .dsc in $folder"; return 0; }
    # The files and checksums that the .dsc lists; apt has checked the .dsc's signature.
    (cd "$folder" && awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $1 "  " $3 }' qt6-base_*.dsc |
        sha256sum --check --quiet --strict) >/dev/null 2>&1 || echo "the files are not those the .dsc lists"
    # Beside the source only its lock.
    [[ $(ls -A "$cache/tavr2" | grep -vxF "qt6-base-source-$version.lock") == "qt6-base-source-$version" ]] ||
        echo "the cache holds more: $(ls -A "$cache/tavr2" | paste -sd ' ')"
}


step_begin "qt6-base $version's source: fetched into empty caches, its private source list"
if [[ $(id -u) -eq 0 ]]; then
    userdel --remove "$user" 2>/dev/null || true
    user_made=1
    useradd --create-home --shell /bin/bash "$user"
    whos=(root user)
else
    # This user is the one without root; root's fetch waits for a run as root.
    whos=(user)
    skip 2 "needs root"
fi
for who in "${whos[@]}"; do
    cache=$work/cache-$who
    mkdir -m 700 "$cache" "$work/home-$who"
    [[ $who == user && $(id -u) -eq 0 ]] && chown "$user:" "$cache" "$work/home-$who"
    before=$(snapshot /etc/apt)
    fetch "$who" "$cache"
    after=$(snapshot /etc/apt)
    problems=()
    mapfile -t problems < <(fetched_problems "$cache")
    [[ $before == "$after" ]] || problems+=("/etc/apt changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | paste -sd ' ')")
    case_result "$who fetches into an empty cache, /etc/apt untouched" "${problems[@]}"
done

# Root, in a namespace with a copy of /etc/apt holding the old entry: the entry goes, nothing
# else changes, and the cached source is not fetched again.
if [[ $(id -u) -eq 0 ]]; then
    mkdir "$work/etc-apt"
    cp -a /etc/apt/. "$work/etc-apt/"
    status=0
    output=$(unshare --mount bash -c '
        set -e
        mount --make-rprivate /
        mount --bind "$1/etc-apt" /etc/apt
        before=$(find /etc/apt | LC_ALL=C sort)
        printf "Types: deb-src\nURIs: http://deb.example/debian\nSuites: bookworm\nComponents: main\n" >"$2"
        cd "$1" && env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$1/home-root" XDG_CACHE_HOME="$1/cache-root" \
            bash -c "source ./qt-source.sh; say() { echo \"say: \$*\" >&2; }; qt_source_fetch \"\$1\"" _ "$3"
        [[ ! -e $2 ]] || { echo "$2 is still there"; exit 1; }
        [[ $(find /etc/apt | LC_ALL=C sort) == "$before" ]] || { echo "other entries under /etc/apt changed"; exit 1; }
    ' _ "$work" "$old_entry" "$version" 2>&1) || status=$?
    problems=()
    ((status == 0)) || problems+=("exit status $status")
    grep -qxF "say: removed $old_entry, which an earlier version added" <<<"$output" || problems+=("no line that says it was removed")
    ! grep -q '^say: fetching ' <<<"$output" || problems+=("the cached source was fetched again")
    case_result "root takes away the entry an earlier version added" "${problems[@]}"
else
    skip 1 "needs root"
fi

# The private source list, from the system's entries of every kind: each case's /etc/apt
# holds only the files given, in a namespace of its own. name | sources.list.d/a.sources |
# sources.list | the private .sources | the private one-line list ("none": no such file;
# both "none": no entry, an error). \n between lines; @R@ is this release, @O@ another one.
key=/usr/share/keyrings/debian-archive-keyring.gpg
list_cases=(
    "a .sources stanza of this release turns deb-src, every field kept|Types: deb\nURIs: http://deb.example/debian\nSuites: @R@ @R@-updates\nComponents: main\nSigned-By: $key||Types: deb-src\nURIs: http://deb.example/debian\nSuites: @R@ @R@-updates\nComponents: main\nSigned-By: $key|none"
    "one-line entries turn deb-src, their options kept, comments left out||deb [signed-by=$key] http://deb.example/debian @R@ main\n# deb http://deb.example/debian @R@ contrib\ndeb http://deb.example/debian-security @R@-security main|none|deb-src [signed-by=$key] http://deb.example/debian @R@ main\ndeb-src http://deb.example/debian-security @R@-security main"
    "both kinds at once|Types: deb deb-src\nURIs: http://deb.example/debian\nSuites: @R@\nComponents: main|deb http://deb.example/debian @R@-updates main|Types: deb-src\nURIs: http://deb.example/debian\nSuites: @R@\nComponents: main|deb-src http://deb.example/debian @R@-updates main"
    "other releases and disabled stanzas left out|Types: deb\nURIs: http://deb.example/debian\nSuites: @O@\nComponents: main\n\nTypes: deb\nURIs: http://deb.example/debian\nSuites: @R@\nComponents: main\nEnabled: no\n\n# Types: deb\nTypes: deb\nURIs: http://deb.example/kept\nSuites: @R@\nComponents: main|deb http://deb.example/debian @O@ main|Types: deb-src\nURIs: http://deb.example/kept\nSuites: @R@\nComponents: main|none"
    "no entry of this release: an error|Types: deb\nURIs: http://deb.example/debian\nSuites: @O@\nComponents: main|deb-src http://deb.example/debian @R@ main|none|none"
)
if [[ $(id -u) -eq 0 ]]; then
    release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    for row in "${list_cases[@]}"; do
        IFS='|' read -r name sources_file list_file want_sources want_list <<<"$row"
        mine() { local text=${1//@R@/$release}; printf '%b' "${text//@O@/oldstable-name}"; }
        rm -rf "$work/etc-case" "$work/private"
        mkdir -p "$work/etc-case/sources.list.d"
        [[ -z $sources_file ]] || mine "$sources_file" >"$work/etc-case/sources.list.d/a.sources"
        [[ -z $list_file ]] || mine "$list_file" >"$work/etc-case/sources.list"
        status=0
        output=$(unshare --mount bash -c '
            mount --make-rprivate / && mount --bind "$1/etc-case" /etc/apt || exit 99
            cd "$1" && source ./qt-source.sh && say() { echo "say: $*"; } && _qt_source_apt_config "$1/private"
        ' _ "$work" 2>&1) || status=$?
        problems=()
        if [[ $want_sources == none && $want_list == none ]]; then
            ((status == 1)) || problems+=("exit status $status, not 1")
            grep -q '^say: no Debian entry for this release' <<<"$output" || problems+=("it does not say that there is no entry")
        else
            ((status == 0)) || problems+=("exit status $status, not 0")
            for kind in sources list; do
                want=want_$kind
                file=$work/private/sources.list.d/debian.$kind
                if [[ ${!want} == none ]]; then
                    [[ ! -e $file ]] || problems+=("debian.$kind written: $(paste -sd '~' "$file")")
                elif [[ ! -e $file ]]; then
                    problems+=("no debian.$kind")
                elif [[ $(<"$file") != "$(mine "${!want}")" ]]; then
                    problems+=("debian.$kind is [$(paste -sd '~' "$file")], not [$(mine "${!want}" | paste -sd '~')]")
                fi
            done
        fi
        case_result "the private list: $name" "${problems[@]}"
    done
else
    skip "${#list_cases[@]}" "needs root"
fi
step_end "$((case_failed > 0))" || true

tally "$case_passed" "$case_failed"
echo "qt-source.sh: $case_passed of $((case_passed + case_failed)) cases passed"
((case_failed == 0))
