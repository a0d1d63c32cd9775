# The flow that the Qt builds for Windows and for the browser share: the cache's lock and the
# reuse of a finished Qt, Debian's source unpacked with our patches, configure and build with
# their logs, the install beside the cache with the configure line and the licences, and the
# move into place. The build script sets `say`, the tools it needs and its own steps around
# these. Only the Qt's folder goes to standard output; everything else, the build's output
# included, to standard error. Source this file after qt-source.sh.

exec {qt_build_result}>&1 >&2

# qt_build_jobs [--parallel JOBS]: sets jobs from the script's arguments; every core by default.
qt_build_jobs() {
    jobs=$(nproc)
    if [[ ${1:-} == --parallel && ${2:-} =~ ^[1-9][0-9]*$ ]]; then
        jobs=$2
    elif (($#)); then
        say "usage: $(basename "$0") [--parallel JOBS]"
        exit 2
    fi
}

# qt_build_need TOOL...: stops unless every TOOL is there.
qt_build_need() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || { say "$tool is missing (see scripts/setup.sh)"; exit 1; }
    done
}

# Sets qt_version (Debian's) and qt_upstream to those of the source that every download is
# built from, and qt_host and qt_host_cmake_dir to the Qt whose tools the cross build runs: the
# host's own where it is of that version (Debian 12), else that version's host tools, built
# from the same source by scripts/build-qt-host.sh.
qt_build_source_and_host() {
    local host_version
    qt_version=$qt_source_version
    qt_upstream=${qt_version%%+*}
    host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) \
        || { say "the host Qt (qt6-base-dev) is missing"; exit 1; }
    # sed's words that name the host tools' folder in the configure line by what it is.
    qt_host_named=()
    if [[ ${host_version%%+*} == "$qt_upstream" ]]; then
        qt_host=/usr
        qt_host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake
    else
        say "the host's Qt is $host_version: the host tools of qt6-base $qt_version come first"
        qt_host=$(bash "$(dirname "${BASH_SOURCE[0]}")/../build-qt-host.sh" ${jobs:+--parallel "$jobs"} | tail -n 1)
        [[ -f $qt_host/lib/cmake/Qt6/Qt6Config.cmake ]] || { say "no host tools of qt6-base $qt_version"; exit 1; }
        qt_host_cmake_dir=$qt_host/lib/cmake
        qt_host_named=(-e "s|$qt_host|<qt6-base $qt_upstream host tools>|g")
    fi
}

# qt_build_begin NAME FILE...: holds the lock of the Qt NAME in the cache; when it is there
# already, whole (every FILE in it), prints its folder and ends the script. Otherwise sets
# cache_root, prefix and a work folder beside the cache that goes with the script.
qt_build_begin() {
    local file
    name=$1
    cache_root=$(qt_cache_root)
    prefix=$cache_root/$name
    qt_cache_lock "$name"
    for file in "${@:2}"; do
        [[ -e $prefix/$file ]] || break
    done
    if [[ -e $prefix/$file ]]; then
        say "reusing $prefix"
        echo "$prefix" >&"$qt_build_result"
        exit 0
    fi
    started=$SECONDS
    work=$(mktemp -d "$cache_root/.build-$name.XXXXXX")
    trap 'rm -rf "$work"' EXIT
}

# qt_build_unpack [PATCH...]: the source, Debian's patches and then ours applied, in work/src.
qt_build_unpack() {
    local patch_file
    qt_source_unpack "$qt_version" "$work/src" || exit 1
    for patch_file; do
        patch -d "$work/src" -p1 --forward --quiet <"$patch_file" \
            || { say "cannot apply $(basename "$patch_file")"; exit 1; }
        say "applied $(basename "$patch_file")"
    done
    [[ -f $work/src/src/3rdparty/freetype/include/ft2build.h ]] \
        || { say "the source has no bundled FreeType"; exit 1; }
    mkdir "$work/build"
}

# qt_build_compile JOBS CONFIGURE...: configures in work/build and builds with JOBS jobs;
# ninja's "[n/m]" lines show how far it is. A failed build shows its first errors, and its
# whole log stays in the cache beside the Qts.
qt_build_compile() {
    local jobs=$1 configure_started
    shift
    say "configuring: $*"
    configure_started=$SECONDS
    (cd "$work/build" && "$@" >configure.log 2>&1) \
        || { tail -n 40 "$work/build/configure.log" >&2; say "configure failed"; exit 1; }
    say "configured in $((SECONDS - configure_started)) s; building with $jobs jobs"
    build_started=$SECONDS
    if ! cmake --build "$work/build" --parallel "$jobs" 2>&1 | tee "$work/build/build.log"; then
        grep -A12 -m3 '^FAILED:' "$work/build/build.log" >&2 || tail -n 40 "$work/build/build.log" >&2
        cp "$work/build/build.log" "$cache_root/$name-failed-build.log"
        say "build failed; its log is $cache_root/$name-failed-build.log"
        exit 1
    fi
    say "built in $((SECONDS - build_started)) s (configure $((build_started - configure_started)) s)"
}

# Installs into staging (work/install) with the configure line and the licences of Qt and of
# the code it bundles, which go with every copy of a program built with it.
qt_build_install() {
    staging=$work/install
    cmake --install "$work/build" --prefix "$staging" >/dev/null
    cp "$work/build/configure-line.txt" "$staging/configure-line.txt"
    qt_licenses_collect "$work/src" "$qt_version" "$staging/licenses"
}

# Moves staging into place whole (a half-installed Qt is never taken for a finished one) and
# prints its folder; WHAT names the Qt.
qt_build_finish() {
    rm -rf "$prefix"
    mv "$staging" "$prefix"
    say "$1 ready in $prefix after $((SECONDS - started)) s"
    echo "$prefix" >&"$qt_build_result"
}
