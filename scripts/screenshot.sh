#!/usr/bin/env bash
# Takes docs/screenshot.png: the built tavr2 on the bundled list under Xvfb, in the middle of
# a run, with a question asked, an answer typed and its verdict on show.
# Usage: scripts/screenshot.sh   (installs what is missing and builds first)
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
scripts/setup.sh --tests >/dev/null

output=docs/screenshot.png
answer=Miersch
step_pause=0.5
window_wait_tenths=200

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    if [[ -n $program_pid ]]; then kill "$program_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((tenth = 0; tenth < window_wait_tenths; ++tenth)); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

mkdir -m 700 "$work/runtime"
(cd build && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime exec ./app/tavr2) &
program_pid=$!
window=
for ((tenth = 0; tenth < window_wait_tenths; ++tenth)); do
    window=$(xdotool search --onlyvisible --name '^Lëtzebuerger Uertschaften$' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    sleep 0.1
done
[[ -n $window ]] || { echo "tavr2 opened no window (is build/tavr2.dat there?)" >&2; exit 1; }

# The window opens with the focus on "Start"; starting puts it into the answer field, and
# Shift+Tab goes back to the button, which then reads "Äntwert".
xdotool windowfocus --sync "$window"
xdotool key space sleep "$step_pause" type "$answer"
xdotool key shift+Tab sleep "$step_pause" key space sleep "$step_pause"

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "wrote $output ($(identify -format '%wx%h' "$output"))"
