#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/.
# Usage: scripts/setup.sh [--tests]   (--tests adds what the test suite needs)
# Root installs them directly, any other user through sudo. A user who cannot become root gets
# the apt-get command that root must run, and nothing is installed or built; with nothing
# missing, any user goes straight on to the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh

# What the program needs to be built and started.
program_packages=(build-essential cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core)
# What the tests need besides.
# libclang-rt-dev is the clang runtime of the release's own clang, whichever version that is.
test_packages=(libgtest-dev libbenchmark-dev clang libclang-rt-dev xvfb x11-utils imagemagick
               librsvg2-bin desktop-file-utils appstream dpkg-dev file libxml2-utils xdotool
               g++-mingw-w64-x86-64-posix wine64 googletest lintian man-db
               nsis fonts-wine unzip qt6-base-dev-tools
               emscripten binaryen chromium chromium-driver python3-selenium tesseract-ocr
               tesseract-ocr-ltz webkit2gtk-driver xauth diffoscope debootstrap python3-pyatspi
               dbus-daemon at-spi2-core)

# The Debian releases whose package lists these are.
supported_releases="Debian 12 (bookworm) and Debian 13 (trixie)"
# Another apt-get may be at work on a developer's machine.
apt_lock_wait=300
apt_log_lines=40

packages=("${program_packages[@]}")
tests=OFF
if [[ "${1:-}" == "--tests" ]]; then
    tests=ON
    packages+=("${test_packages[@]}")
fi

# Another release may well have every package: it is named, and tried all the same.
os_release=${TAVR2_OS_RELEASE:-/etc/os-release}
os_field() { { sed -n "s/^$1=//p" "$os_release" 2>/dev/null || true; } | tr -d "\"'" | head -n 1; }
case $(os_field ID)-$(os_field VERSION_ID) in
    debian-12 | debian-13) ;;
    *)
        release_name=$(os_field PRETTY_NAME)
        echo "setup.sh: this is ${release_name:-a system without $os_release}; supported are $supported_releases, but setup tries all the same" >&2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

# Sets as_root to the words that run a command as root, or says in why_not why there are none.
as_root=()
why_not=
find_root() {
    if [[ $(id -u) -eq 0 ]]; then
        as_root=(env)
    elif ! command -v sudo >/dev/null; then
        why_not="this system has no sudo"
    elif sudo -n true 2>/dev/null; then
        as_root=(sudo)
    elif ! { : </dev/tty; } 2>/dev/null; then
        # Without a terminal sudo cannot ask for the password, and "a password is required" is
        # also what it says to a user it would not let in anyway.
        why_not="without a terminal sudo cannot say whether it wants a password or does not let this user in"
    elif sudo -v -p "sudo's password for %p, to install the missing Debian packages: "; then
        as_root=(sudo)
    else
        why_not="sudo refused this user"
    fi
    [[ -z $why_not ]]
}

if ((${#missing[@]})); then
    if ! find_root; then
        {
            echo "setup.sh: these Debian packages are missing: ${missing[*]}"
            echo "Only root can install them, and $why_not. Have root run:"
            echo
            echo "    apt-get install --no-install-recommends ${missing[*]}"
            echo
            echo "then run this again."
        } >&2
        exit 1
    fi
    log=$(mktemp -t tavr2-setup-apt.XXXXXX)
    apt=("${as_root[@]}" DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes apt-get
         -o DPkg::Lock::Timeout="$apt_lock_wait" -y -q)
    # apt's status lines, on stderr, show how far it is; all it says goes to the log, both
    # streams through the one pipe into the one file, so that each line keeps its place.
    status_lines=()
    [[ $_progress_mode == verbose ]] || status_lines=(-o APT::Status-Fd=2)
    install_missing() {
        { "${apt[@]}" "${status_lines[@]}" update && "${apt[@]}" "${status_lines[@]}" install --no-install-recommends "${missing[@]}"; } \
            2>&1 | tee -a "$log" | grep --line-buffered -E '^(pm|dl)status:'
        return "${PIPESTATUS[0]}"
    }
    if ! step "installing the Debian packages that are missing: ${missing[*]}" install_missing; then
        echo "setup.sh: apt-get failed. The end of what it said (all of it is in $log):" >&2
        grep -vE '^(pm|dl)status:' "$log" | tail -n "$apt_log_lines" >&2
        exit 1
    fi
    rm -f "$log"
fi

werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVR2_WERROR="$werror" -DTAVR2_TESTS="$tests" &&
        cmake --build build
}
step "building build/" build
