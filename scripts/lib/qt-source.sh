# Debian's qt6-base source, fetched without root and without touching the system's apt set-up:
# apt runs with a source list, an index and a cache of its own under the project's cache, and
# checks the archive's signatures against the keys the system's entries name. The fetched
# files stay in the cache, beside the Qt builds made from them, and are fetched only once.
# It also collects the licences that go with a Qt built from that source.
# Source this file; it needs `say` to be defined.

# The Qt that the Windows programs and the page are built from, on any release: Debian 12's,
# from Debian 12's source index. Another release reaches that index on its own mirror.
qt_source_release=bookworm
qt_source_version=6.4.2+dfsg-10

# The cache of every build script: ${XDG_CACHE_HOME:-~/.cache}/tavr2.
qt_cache_root() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/tavr2"; }

# The folder that holds (or will hold) the source package files of qt6-base VERSION.
qt_source_folder() { echo "$(qt_cache_root)/qt6-base-source-$1"; }

# Holds the cache's lock for the Qt NAME until the script ends: two builds of the same Qt at
# once, from a test stage and release.sh say, take turns, and the second takes the first's Qt.
qt_cache_lock() {
    mkdir -p "$(qt_cache_root)"
    exec 9>"$(qt_cache_root)/$1.lock"
    flock 9
}

# deb822 stanzas of this release's (CODENAME's) deb entries, turned into deb-src of the source
# release's suites; comment lines dropped.
_qt_source_stanzas() {
    local codename=$1 file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file && $(basename "$file") != tavr2-deb-src.sources ]] && cat "$file" && echo
    done | awk -v codename="$codename" -v release="$qt_source_release" '
        BEGIN { RS = ""; FS = "\n" }
        {
            stanza = ""; is_deb = 0; ours = 0; enabled = 1
            for (i = 1; i <= NF; i++) {
                line = $i
                if (line ~ /^#/) continue
                if (line ~ /^Types:/) { is_deb = (line ~ /[ \t]deb([ \t]|$)/); line = "Types: deb-src" }
                if (line ~ /^Suites:/ && line ~ ("[ \t]" codename "([ \t-]|$)")) {
                    ours = 1
                    gsub("[ \t]" codename, " " release, line)
                }
                if (line ~ /^Enabled:[ \t]*no/) enabled = 0
                stanza = stanza line "\n"
            }
            if (is_deb && ours && enabled) printf "%s\n", stanza
        }'
}

# One-line entries of this release (CODENAME), as deb-src of the source release's suites.
_qt_source_lines() {
    local codename=$1 file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file && $(basename "$file") != tavr2-deb-src.list ]] && cat "$file"
    done | awk -v codename="$codename" -v release="$qt_source_release" \
        '$1 == "deb" && $0 ~ ("[ \t]" codename "(-[a-z]+)?[ \t]") { $1 = "deb-src"; gsub("[ \t]" codename, " " release); print }'
}

# Earlier versions of the build scripts added a deb-src entry of their own under /etc/apt;
# root takes it away again (nobody else could have added it).
_qt_source_forget_system_entry() {
    local file
    [[ $(id -u) -eq 0 ]] || return 0
    for file in /etc/apt/sources.list.d/tavr2-deb-src.sources /etc/apt/sources.list.d/tavr2-deb-src.list; do
        [[ -e $file ]] && rm -f "$file" && say "removed $file, which an earlier version added"
    done
    return 0
}

# Writes the private apt configuration for folder APT and prints its path.
_qt_source_apt_config() {
    local apt=$1 codename user
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    user=$(id -un)
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    _qt_source_stanzas "$codename" >"$apt/sources.list.d/debian.sources"
    _qt_source_lines "$codename" >"$apt/sources.list.d/debian.list"
    [[ -s $apt/sources.list.d/debian.sources ]] || rm -f "$apt/sources.list.d/debian.sources"
    [[ -s $apt/sources.list.d/debian.list ]] || rm -f "$apt/sources.list.d/debian.list"
    if [[ ! -e $apt/sources.list.d/debian.sources && ! -e $apt/sources.list.d/debian.list ]]; then
        say "no Debian entry for this release in /etc/apt: cannot find qt6-base's source"
        return 1
    fi
    # The download runs as the user who runs this, root included: apt's own user may not
    # enter a private cache folder.
    cat >"$apt/apt.conf" <<CONF
Dir::State "$apt";
Dir::State::Lists "$apt/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt/cache";
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources.list.d";
APT::Sandbox::User "$user";
CONF
    echo "$apt/apt.conf"
}

# _qt_source_locked VERSION COMMAND...: runs COMMAND holding the lock of qt6-base VERSION's
# cached source. The Windows and the browser Qt have locks of their own, and a build of each
# at once must not replace the source that the other is still unpacking.
_qt_source_locked() {
    local lock status=0
    mkdir -p "$(qt_cache_root)"
    exec {lock}>"$(qt_source_folder "$1").lock"
    flock "$lock"
    "${@:2}" || status=$?
    exec {lock}>&-
    return "$status"
}

# Fetches the source package of qt6-base VERSION into the cache, unless it is there, and
# prints its folder. apt has checked every file against the archive's signed index.
qt_source_fetch() { _qt_source_locked "$1" _qt_source_fetch "$1"; }

_qt_source_fetch() {
    local version=$1 folder work config
    folder=$(qt_source_folder "$version")
    _qt_source_forget_system_entry
    # Files the user has already, as a release's dist/ holds them: dpkg-source checks the
    # tarballs against the .dsc.
    if [[ -n ${TAVR2_QT_SOURCE:-} ]]; then
        if [[ -f $TAVR2_QT_SOURCE/qt6-base_$version.dsc ]]; then
            mkdir -p "$folder"
            cp "$TAVR2_QT_SOURCE/qt6-base_$version.dsc" "$TAVR2_QT_SOURCE"/qt6-base_"${version%-*}".orig.tar.* \
                "$TAVR2_QT_SOURCE"/qt6-base_"$version".debian.tar.* "$folder/"
            echo "$folder"
            return 0
        fi
        say "TAVR2_QT_SOURCE=$TAVR2_QT_SOURCE holds no qt6-base_$version.dsc"
        return 1
    fi
    if compgen -G "$folder/qt6-base_*.dsc" >/dev/null; then
        echo "$folder"
        return 0
    fi
    mkdir -p "$(qt_cache_root)"
    work=$(mktemp -d "$(qt_cache_root)/.fetch-qt6-base.XXXXXX")
    config=$(_qt_source_apt_config "$work/apt") || { rm -rf "$work"; return 1; }
    say "fetching qt6-base $version's source with an apt index of its own"
    if ! APT_CONFIG=$config apt-get update -qq >"$work/apt.log" 2>&1 \
        || ! (mkdir "$work/files" && cd "$work/files" \
              && APT_CONFIG=$config apt-get source -qq --download-only "qt6-base=$version") >>"$work/apt.log" 2>&1; then
        cat "$work/apt.log" >&2
        rm -rf "$work"
        say "cannot fetch qt6-base $version's source"
        return 1
    fi
    # What apt would have a user know, such as a download it could not sandbox.
    grep -E '^[WN]: ' "$work/apt.log" >&2 || true
    rm -rf "$folder"
    mv "$work/files" "$folder"
    rm -rf "$work"
    echo "$folder"
}

# Unpacks the cached source of qt6-base VERSION, Debian's patches applied, into DEST.
qt_source_unpack() { _qt_source_locked "$1" _qt_source_unpack "$1" "$2"; }

_qt_source_unpack() {
    local version=$1 dest=$2 folder log
    folder=$(_qt_source_fetch "$version") || return 1
    log=$(mktemp)
    # apt has checked the files against the archive's signed index; dpkg-source would also like
    # the uploader's key, which only the debian-keyring package has, and says so in its log.
    if ! dpkg-source -x "$folder"/qt6-base_*.dsc "$dest" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        say "cannot unpack the source"
        return 1
    fi
    rm -f "$log"
}

# Copies the licences of the Qt in SOURCE (an unpacked qt6-base VERSION) and of the code it
# bundles into DEST, with Debian's copyright file and the source's version.
qt_licenses_collect() {
    local source=$1 version=$2 dest=$3 part dir file
    mkdir -p "$dest"
    cp "$source/LICENSES/"* "$dest/"
    for part in freetype harfbuzz-ng zlib pcre2 libpng md4c double-conversion; do
        dir=$source/src/3rdparty/$part
        [[ -d $dir ]] || continue
        find "$dir" -maxdepth 2 -type f \( -iname 'LICENSE*' -o -iname 'LICENCE*' -o -iname 'COPYING*' -o -iname 'FTL.TXT' \
            -o -iname 'qt_attribution.json' -o -iname 'README' \) -printf '%P\n' \
            | while read -r file; do
                mkdir -p "$dest/3rdparty/$part/$(dirname "$file")"
                cp "$dir/$file" "$dest/3rdparty/$part/$file"
            done
    done
    cp "$source/debian/copyright" "$dest/debian-copyright"
    echo "qt6-base $version" >"$dest/SOURCE-VERSION"
}
