# Sourced by the scripts that drive Windows programs under Wine on Xvfb: waiting for a window.
# The caller sets wait_tenths, how long to wait in tenths of a second. A wait that ends without
# what it waited for says on standard error what it saw last.

# visible_windows: the captions of the visible windows, in one line.
visible_windows() {
    local id names=()
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        names+=("\"$(xdotool getwindowname "$id" 2>/dev/null)\"")
    done
    ((${#names[@]})) && echo "${names[*]}" || echo "none"
}

# wait_for_window REGEX [EXCEPT]: the id of a visible window whose caption matches REGEX (other
# than window EXCEPT), once there is one.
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
    echo "    no window \"$1\" within $((wait_tenths / 10)) s; the visible windows: $(visible_windows)" >&2
    return 1
}

# keys WINDOW KEY...: the keys, typed into WINDOW once it has the focus.
keys() {
    if ! timeout "$((wait_tenths / 10))" xdotool windowfocus --sync "$1"; then
        echo "    window $1 did not take the focus within $((wait_tenths / 10)) s; the visible windows: $(visible_windows)" >&2
        return 1
    fi
    xdotool key --delay 100 "${@:2}"
}

# start_xvfb FOLDER: an Xvfb screen of its own for this script, its log in FOLDER; sets
# xvfb_pid (for the caller to end) and DISPLAY, and keeps Qt's platform choice out of the way.
# Fails, with Xvfb's log, when no screen is up within the wait.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
    xvfb_pid=$!
    local tenth
    for ((tenth = 0; tenth < wait_tenths; ++tenth)); do [[ -s $1/display ]] && break; sleep 0.1; done
    if [[ ! -s $1/display ]]; then
        echo "Xvfb gave no display within $((wait_tenths / 10)) s; it said: $(cat "$1/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=:$(cat "$1/display")
    unset QT_QPA_PLATFORM QT_QPA_FONTDIR
}
