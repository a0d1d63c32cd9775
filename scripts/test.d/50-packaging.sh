#!/usr/bin/env bash
# The installed program: what `cmake --install` puts where, the desktop entry and metainfo
# through their validators, then the Debian package: built, installed, the installed tavr2
# started from its menu entry's folder, and removed again. Runs from the repository's root
# with build/ built, as root (apt-get).
set -euo pipefail
export LC_ALL=C.UTF-8

app_id=lu.tavrin2.tavr2
main_title='Lëtzebuerger Uertschaften'
error_box_title=tavr2
icon_sizes=(16 32 48 64 128 256)
window_wait_tenths=200
# Another apt-get may be at work on a developer's machine.
apt_wait=(-o DPkg::Lock::Timeout=300)

work=$(mktemp -d)
xvfb_pid=
package_installed=
cleanup() {
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    if [[ -n $package_installed ]]; then
        DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" remove -y -qq tavrin2 >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Prints what the validator said and fails on anything but a clean pass.
validate() {
    local output status=0
    output=$("$@" 2>&1) || status=$?
    printf '%s\n%s\n' "$*" "${output:-(no output)}"
    ((status == 0)) || fail "$1 exited with $status"
    if grep -Eq '^[[:space:]]*[EWIP]: ' <<<"$output" || { [[ $1 == desktop-file-validate ]] && [[ -n $output ]]; }; then
        fail "$1 reported issues"
    fi
}

echo "-- cmake --install"
stage=$work/stage
cmake --install build --prefix "$stage" >/dev/null
expected=(bin/tavr2 "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
          "share/icons/hicolor/scalable/apps/$app_id.svg" share/tavr2/tavr2.dat)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
     <(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
    fail "cmake --install put other files than those above (< missing, > unexpected)"
for size in "${icon_sizes[@]}"; do
    [[ $(identify -format '%wx%h' "$stage/share/icons/hicolor/${size}x${size}/apps/$app_id.png") == "${size}x${size}" ]] ||
        fail "the ${size}x${size} icon has another size"
done
staged_path=$(sed -n 's/^Path=//p' "$stage/share/applications/$app_id.desktop")
[[ $staged_path == "$stage/share/tavr2" ]] || fail "Path=$staged_path is not the installed data folder"

echo "-- validators"
validate desktop-file-validate "$stage/share/applications/$app_id.desktop"
validate appstreamcli validate --no-net --pedantic --no-color "$stage/share/metainfo/$app_id.metainfo.xml"
# The tree check also finds the desktop entry that the metainfo launches.
validate appstreamcli validate-tree --no-net --pedantic --no-color "$stage"

echo "-- cpack -G DEB"
rm -f build/tavrin2_*.deb
(cd build && cpack -G DEB >/dev/null)
debs=(build/tavrin2_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || fail "cpack made no package"
echo "$deb: $(stat -c %s "$deb") bytes"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* ]] || fail "the dependencies were not computed from the binary"

echo "-- install the package"
package_installed=yes
DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "$PWD/$deb" >/dev/null
entry=/usr/share/applications/$app_id.desktop
folder=$(sed -n 's/^Path=//p' "$entry")
command=$(sed -n 's/^Exec=//p' "$entry")
[[ $folder == /usr/share/tavr2 ]] || fail "the installed entry's Path= is $folder"
[[ $(command -v "$command") == /usr/bin/tavr2 ]] || fail "Exec=$command is not the installed /usr/bin/tavr2"
[[ -r $folder/tavr2.dat ]] || fail "no readable tavr2.dat in $folder"

# The offscreen platform shows nothing from outside, and with or without the error box the
# program keeps running; so it runs on Xvfb, where the two are told apart by the windows
# that get mapped. The error box is modal and shown while the window is being created: the
# main window is mapped only if the data were loaded, and the box (captioned with the
# program's name) only if they were not.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((tenth = 0; tenth < window_wait_tenths; ++tenth)); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")
mapped() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Starts the installed program as the given user, as the menu entry does, and waits for
# the main window or the error box.
start_as() {
    local user=$1 runtime=$work/runtime-$1 outcome= still_running= program_pid
    chmod 755 "$work"
    mkdir -m 700 "$runtime"
    chown "$user:" "$runtime"
    echo "-- start $command in $folder as $user"
    (cd "$folder" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime \
        exec setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups "$command") &
    program_pid=$!
    for ((tenth = 0; tenth < window_wait_tenths; ++tenth)); do
        if mapped "^${error_box_title}\$"; then outcome=error-box; break; fi
        if mapped "^${main_title}\$"; then outcome=main-window; break; fi
        kill -0 "$program_pid" 2>/dev/null || { outcome=ended; break; }
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && still_running=yes
    xwininfo -root -tree | grep -F '"' | grep -v 'has no name' || true
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    [[ $outcome == main-window && -n $still_running ]] ||
        fail "the installed program did not open its window on the installed data as $user (${outcome:-nothing mapped})"
    echo "the main window \"$main_title\" opened as $user, no error box"
}
start_as root
start_as nobody

echo "-- remove the package"
DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" remove -y -qq tavrin2 >/dev/null
package_installed=
[[ ! -e /usr/bin/tavr2 && ! -e $folder ]] || fail "removing the package left /usr/bin/tavr2 or $folder"
echo "packaging: all checks passed"
