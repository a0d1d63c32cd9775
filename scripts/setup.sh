#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/.
# Usage: scripts/setup.sh [--tests]   (--tests adds what the test suite needs)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core)
tests=OFF
if [[ "${1:-}" == "--tests" ]]; then
    tests=ON
    packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb x11-utils imagemagick
               librsvg2-bin desktop-file-utils appstream dpkg-dev file libxml2-utils xdotool
               g++-mingw-w64-x86-64-posix wine64 googletest)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVR2_WERROR="$werror" -DTAVR2_TESTS="$tests"
cmake --build build
