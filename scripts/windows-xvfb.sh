#!/usr/bin/env bash
# The Windows program on a real screen: tavr2.exe under Wine with Qt's windows platform on
# Xvfb. Started in a folder with its list, its window must appear with its caption, and F10
# or Alt, then Down, must drop its Quiz menu; started in a folder without one, the error box
# must appear with its caption, OK must go on to the window and Abort must end the program with
# status 0. With --window-tests EXE it then runs each case of that GoogleTest program (the
# window tests that need Qt's windows platform) on the same display. With --screenshot FILE it
# takes FILE of the window in the middle of a run instead.
# With --window-only it makes only the first check.
# Usage: scripts/windows-xvfb.sh FOLDER_WITH_TAVR2_EXE_AND_DAT
#            [--screenshot FILE | --window-only | --window-tests EXE]
# Wine runs in WINEPREFIX (made when missing); prints one line per check, "ok" or "FAILED",
# and exits non-zero when a check failed.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")/.." && pwd)
program_dir=$(cd "$1" && pwd)
screenshot=
window_only=
[[ ${2:-} == --screenshot ]] && screenshot=$(realpath -m "$3")
[[ ${2:-} == --window-only ]] && window_only=1
window_tests=
[[ ${2:-} == --window-tests ]] && window_tests=$(realpath "$3")
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to run in}"

window_caption='Lëtzebuerger Uertschaften'
box_caption=tavr2
answer=Miersch
step_pause=0.5
wait_tenths=300
# How long Wine may take to start the prefix, and one window test to run, in seconds.
wine_seconds=300
wine=$here/cmake/wine-run.sh

work=$(mktemp -d)
# What Wine says, shown when the script stops early.
wine_log=$work/wine.log
xvfb_pid=
program_pid=
stop_program() {
    if [[ -n $program_pid ]]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        program_pid=
    fi
    "$wine" wineserver -k >/dev/null 2>&1 || true
}
cleanup() {
    stop_program
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
source "$here/scripts/lib/checks.sh"
source "$here/scripts/lib/xwindow.sh"
source "$here/scripts/lib/wine.sh"

start_xvfb "$work"
# A Wine session already running in the prefix keeps the display (or none) it began with.
"$wine" wineserver -k >/dev/null 2>&1 || true
within "$wine_seconds" "$wine" wineboot --init >>"$wine_log" 2>&1
# Windows keeps Tahoma, which "MS Shell Dlg" stands for, in its Fonts folder. Wine's copy
# (fonts-wine) in Wine's own data folder is not among the faces Qt's font database lists, and
# the window came out in a serif face; in the prefix's Fonts folder it is.
wine_fonts=/usr/share/wine/fonts
[[ -f $wine_fonts/tahoma.ttf ]] || { echo "no $wine_fonts/tahoma.ttf (Debian's fonts-wine)" >&2; exit 1; }
cp "$wine_fonts"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

# start FOLDER: tavr2.exe from the program folder, started in FOLDER.
start() {
    (cd "$1" && exec "$wine" "$program_dir/tavr2.exe") >"$work/program.log" 2>&1 &
    program_pid=$!
}
# find_window CAPTION: the id of the visible window with that caption, once there is one.
find_window() { wait_for_window "^$1\$"; }
# exits_with STATUS: the program ends, with that status, within the wait.
exits_with() {
    local tenth status=0
    for ((tenth = 0; tenth < wait_tenths; ++tenth)); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid" || status=$?
            program_pid=
            ((status == $1)) && return 0
            echo "    it ended with status $status" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "    it still ran after $((wait_tenths / 10)) s; there were:$(visible_windows)" >&2
    return 1
}
running() { kill -0 "$program_pid" 2>/dev/null; }
# shown_windows N: the program shows N windows of its own (a dropped menu is one more), once it does.
shown_windows() {
    local tenth count
    for ((tenth = 0; tenth < wait_tenths; ++tenth)); do
        count=$(xdotool search --onlyvisible --classname '^tavr2\.exe$' 2>/dev/null | wc -l)
        ((count == $1)) && return 0
        sleep 0.1
    done
    echo "    the program showed $count windows, not $1, after $((wait_tenths / 10)) s:$(visible_windows)" >&2
    return 1
}
# drops_menu WINDOW KEY: KEY opens the menu bar for the keyboard, Down drops the Quiz menu, and
# Escape twice closes both again.
drops_menu() {
    shown_windows 1 && keys "$1" "$2" Down && shown_windows 2 && keys "$1" Escape Escape && shown_windows 1
}
# passes_on_windows EXE CASE: that one case runs, on the windows platform, and passes.
passes_on_windows() {
    local output
    output=$(cd "$work" && QT_QPA_PLATFORM=windows within "$wine_seconds" "$wine" "$1" --gtest_filter="$2" 2>&1) &&
        grep -q '^\[       OK \]' <<<"$output" && return 0
    sed 's/^/    /' <<<"$output"
    return 1
}

if [[ -n $screenshot ]]; then
    start "$program_dir"
    window=$(find_window "$window_caption") || { echo "tavr2.exe opened no window" >&2; exit 1; }
    # As on Linux: Start, an answer typed, then "Äntwert" from the button.
    sleep "$step_pause"
    timeout $((wait_tenths / 10)) xdotool windowfocus --sync "$window"
    xdotool key space sleep "$step_pause" type "$answer"
    xdotool key shift+Tab sleep "$step_pause" key space sleep "$step_pause"
    mkdir -p "$(dirname "$screenshot")"
    import -window "$window" "$screenshot"
    echo "wrote $screenshot ($(identify -format '%wx%h' "$screenshot"))"
    exit 0
fi

start "$program_dir"
window=
check "the window \"$window_caption\" appears on the bundled list" \
    eval 'window=$(find_window "$window_caption")'
if [[ -n $window && -z $window_only ]]; then
    for key in F10 alt; do
        check "$key, then Down, drops the Quiz menu; Escape closes it" drops_menu "$window" "$key"
    done
fi
stop_program
[[ -z $window_only ]] || exit "$failed"

mkdir "$work/empty"
start "$work/empty"
box=
check "without tavr2.dat the error box \"$box_caption\" appears" eval 'box=$(find_window "$box_caption")'
if [[ -n $box ]]; then
    # OK is the default button; Abort is the next one.
    keys "$box" Return
    check "OK goes on to the window, empty" eval 'find_window "$window_caption" >/dev/null && running'
fi
stop_program

start "$work/empty"
box=
if box=$(find_window "$box_caption"); then
    keys "$box" Tab space
    check "Abort ends the program with status 0" exits_with 0
else
    check "the error box appears again for Abort" false
fi
stop_program

if [[ -n $window_tests ]]; then
    cases=$(cd "$work" && QT_QPA_PLATFORM=windows within "$wine_seconds" "$wine" "$window_tests" --gtest_list_tests |
        tr -d '\r' | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }') || true
    [[ -n $cases ]] || check "$(basename "$window_tests") lists its cases" false
    for case in $cases; do
        check "$case on the windows platform" passes_on_windows "$window_tests" "$case"
    done
    stop_program
fi
exit "$failed"
