# Sourced by the scripts that drive Windows programs under Wine on Xvfb: waiting for a window.
# The caller sets wait_tenths, how long to wait in tenths of a second.

# visible_windows: the captions of the visible windows, on one line.
visible_windows() {
    local id names=
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        names+=" \"$(xdotool getwindowname "$id" 2>/dev/null || true)\""
    done
    echo "${names:- none}"
}

# wait_for_window REGEX [EXCEPT]: the id of a visible window whose caption matches REGEX (other
# than window EXCEPT), once there is one; else, after the wait, the windows that were there.
wait_for_window() {
    local tenth id
    for ((tenth = 0; tenth < wait_tenths; ++tenth)); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n 1) || true
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "    no window \"$1\" within $((wait_tenths / 10)) s; there were:$(visible_windows)" >&2
    return 1
}

# window_gone REGEX: no visible window's caption matches REGEX any more, within the wait.
window_gone() {
    local tenth
    for ((tenth = 0; tenth < wait_tenths; ++tenth)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "    still there after $((wait_tenths / 10)) s:$(visible_windows)" >&2
    return 1
}

# keys WINDOW KEY...: the keys, typed into WINDOW once it has the focus, within the wait.
keys() {
    if ! timeout $((wait_tenths / 10)) xdotool windowfocus --sync "$1"; then
        echo "    window $1 got no focus within $((wait_tenths / 10)) s; there were:$(visible_windows)" >&2
        return 1
    fi
    xdotool key --delay 100 "${@:2}"
}

# start_xvfb FOLDER: an Xvfb screen of its own for this script, its log in FOLDER; sets
# xvfb_pid (for the caller to end) and DISPLAY, and keeps Qt's platform choice out of the way.
# Fails, with what Xvfb said, when no screen came within the wait.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
    xvfb_pid=$!
    local tenth
    for ((tenth = 0; tenth < wait_tenths; ++tenth)); do [[ -s $1/display ]] && break; sleep 0.1; done
    if [[ ! -s $1/display ]]; then
        echo "Xvfb gave no screen within $((wait_tenths / 10)) s; it said:" >&2
        sed 's/^/    /' "$1/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=:$(cat "$1/display")
    unset QT_QPA_PLATFORM QT_QPA_FONTDIR
}
