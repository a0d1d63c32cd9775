#!/bin/sh
# Runs a Windows program under Debian's 64-bit Wine, in the prefix WINEPREFIX names.
# Usage: cmake/wine-run.sh program.exe [argument ...]
#        cmake/wine-run.sh wineserver -k|-w   (ends the prefix's programs, or waits for them)
# With TAVR2_WINE_SECONDS set, a program (or the wait for them) still running after that many
# seconds is ended; then it says so on standard error, with the Wine programs still running,
# and exits with 124.
wine=${TAVR2_WINE:-/usr/lib/wine/wine64}
if [ ! -x "$wine" ]; then
    echo "wine-run.sh: no Wine at $wine (Debian's wine64 package)" >&2
    exit 127
fi

# Runs the command, within the deadline if there is one. A signal to this script goes on to
# the command, as it would if the script had become the command.
run() {
    if [ -z "${TAVR2_WINE_SECONDS:-}" ]; then
        exec "$@"
    fi
    # An asynchronous command would read /dev/null instead of this script's input (if it has
    # one: without, /dev/null it is).
    if { command exec 3<&0; } 2>/dev/null; then
        timeout --foreground --kill-after=10 "$TAVR2_WINE_SECONDS" "$@" <&3 3<&- &
        pid=$!
        exec 3<&-
    else
        timeout --foreground --kill-after=10 "$TAVR2_WINE_SECONDS" "$@" &
        pid=$!
    fi
    trap 'kill -TERM "$pid" 2>/dev/null' TERM INT HUP
    status=0
    wait "$pid" || status=$?
    # A signal ends the wait early; the program's own status comes with the next.
    while kill -0 "$pid" 2>/dev/null; do
        status=0
        wait "$pid" || status=$?
    done
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "wine-run.sh: $* did not end within $TAVR2_WINE_SECONDS s; the Wine programs still running:" >&2
        ps -o pid=,etimes=,args= -u "$(id -u)" | grep -e '\.exe' -e 'wine' | grep -v -e 'ps -o' -e 'grep -e' >&2 ||
            echo "  none" >&2
        exit 124
    fi
    exit "$status"
}

# Debian 13's Wine 10 aborts ("free(): invalid pointer") while it makes a new prefix whenever
# TMPDIR is set, to any folder; Wine keeps its temporary files in the prefix anyway.
unset TMPDIR

if [ "$1" = wineserver ]; then
    shift
    run "${TAVR2_WINESERVER:-$(dirname "$wine")/wineserver64}" "$@"
fi
export WINELOADER="$wine"
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine keeps every QT_ variable from a Windows program but hands WINEQT_X on as QT_X.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
run "$wine" "$@"
