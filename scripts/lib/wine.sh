# Sourced by the scripts that run Windows programs under Wine: waits on Wine that end, each
# with a deadline, and say what was still running when they fail. The caller sets wine (the
# path of cmake/wine-run.sh) and WINEPREFIX.

# wine_programs: the programs running in this prefix (this user's processes that carry its
# WINEPREFIX), on one line.
wine_programs() {
    local pid names=
    for pid in $(pgrep -u "$(id -u)" || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            names+=" $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-100);"
        fi
    done
    echo "${names:- none}"
}

# wine_wait SECONDS: waits until every program in the prefix has ended and its wineserver with
# them; after SECONDS it names what still runs and fails.
wine_wait() {
    timeout "$1" "$wine" wineserver -w >/dev/null 2>&1 && return 0
    echo "    Wine still ran in $WINEPREFIX after $1 s:$(wine_programs)" >&2
    return 1
}

# within SECONDS COMMAND...: runs COMMAND; one still running after SECONDS is ended, said so,
# and counts as failed (status 124).
within() {
    local status=0
    timeout -k 10 "$1" "${@:2}" || status=$?
    if ((status == 124 || status == 137)); then
        echo "    $(basename "$2") ${*:3} still ran after $1 s; ended" >&2
        status=124
    fi
    return "$status"
}

# ends_within SECONDS PID: the background job PID ends within SECONDS, with status 0; else it
# says that it still runs or how it ended.
ends_within() {
    local deadline=$((SECONDS + $1)) status=0
    while kill -0 "$2" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            echo "    still running after $1 s:$(wine_programs)" >&2
            return 1
        fi
        sleep 0.2
    done
    wait "$2" || status=$?
    ((status == 0)) || echo "    ended with status $status" >&2
    return "$status"
}
