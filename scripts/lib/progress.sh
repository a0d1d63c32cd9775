# Sourced by the test stages (and setup.sh, build-qt-windows.sh): what a stage shows while it
# runs. scripts/test.sh sends a stage's whole output to build/logs/STAGE.log and lets it show
# only its progress, through these functions:
#
#   step WHAT COMMAND...   runs COMMAND, its output to the log; on a terminal one line, updated
#                          in place, with the stage, WHAT, the steps or tests done out of all
#                          (from ninja's "[n/m]", ctest's "n/m Test #", apt's status lines, or
#                          progress_count) and the time so far; without a terminal (CI) one
#                          plain line when WHAT starts and one when it ends. Returns COMMAND's
#                          status. A shell function works too, but runs with errexit off, as
#                          after `||`: one that needs it wraps its body in `(set -e; ...)`.
#   step_begin WHAT ... step_end [STATUS]   the same for the lines between the two.
#   progress_count DONE TOTAL UNIT   for a step that counts its own checks.
#   skip N REASON          N checks that could not run here, e.g. `skip 7 "needs root"`: the
#                          summary counts them as skipped, never as passed, nor as failed.
#   report_failure TITLE [FILE]   the output of a failed test or check (FILE, or what comes on
#                          stdin), shown in full at the end of the run.
#
# A typical stage:
#   source scripts/lib/tally.sh    # also sources this file
#   step "building" cmake --build build-x
#   step "testing" count_ctest ctest --test-dir build-x --output-on-failure
#
# CI shows a stage in at most 8 lines: keep it to four steps or fewer. A stage that needs root
# for some checks has a line "# needs root for: WHAT", so that test.sh gets sudo's ticket at
# the start, and counts those checks with `skip N "needs root"` when it has none.
#
# TAVR2_PROGRESS says how: tty, plain or verbose (everything printed, as when a stage is run by
# hand, which is also what no value means). TAVR2_PROGRESS_FD is the run's own output, where
# progress goes while the stage's output goes to its log.

[[ -n ${_tavr2_progress_loaded:-} ]] && return 0
_tavr2_progress_loaded=1

_progress_mode=${TAVR2_PROGRESS:-verbose}
_progress_stage=${TAVR2_STAGE:-$(basename "$0" .sh)}
_progress_started=${TAVR2_STAGE_STARTED:-$(date +%s)}
_progress_state=
_progress_ticker=

# Prints to the run's own output, or to stderr when there is none.
_progress_print() {
    if [[ -n ${TAVR2_PROGRESS_FD:-} ]]; then
        printf "$@" >&"$TAVR2_PROGRESS_FD"
    else
        printf "$@" >&2
    fi
}

_progress_clock() {
    local seconds=$(($(date +%s) - _progress_started))
    if ((seconds >= 60)); then
        printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
    else
        printf '%d s' "$seconds"
    fi
}

# The in-place line: stage, step, count, time so far; cut to the terminal's width.
_progress_draw() {
    local count= columns line
    [[ -n $_progress_state && -s $_progress_state ]] && count=$(<"$_progress_state")
    line="$_progress_stage  $1${count:+  $count}  $(_progress_clock)"
    # The stage's own output is its log, so the width comes from the terminal itself.
    columns=$(stty size </dev/tty 2>/dev/null | cut -d' ' -f2)
    [[ $columns =~ ^[1-9][0-9]*$ ]] || columns=80
    _progress_print '\r\033[K%s' "${line:0:columns-1}"
}

# Copies COMMAND's output to the log and keeps the count of the last progress line seen.
_progress_filter() {
    local state=$1 line count= seen=
    while IFS= read -r line || [[ -n $line ]]; do
        printf '%s\n' "$line"
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
            count="${BASH_REMATCH[1]}/${BASH_REMATCH[2]} steps"
        elif [[ $line =~ ^\ *([0-9]+)/\ *([0-9]+)\ Test\ +# ]]; then
            count="${BASH_REMATCH[1]}/${BASH_REMATCH[2]} tests"
        elif [[ $line =~ ^(pm|dl)status:[^:]*:([0-9]+) ]]; then
            count="${BASH_REMATCH[2]}%"
        else
            continue
        fi
        [[ $count == "$seen" ]] && continue
        seen=$count
        # The step may have ended and removed the state while its output still comes (a slow
        # filter on a loaded machine, a daemon's late lines). The filter must outlive that: if
        # it ended, whatever still writes into its pipe would be killed by SIGPIPE.
        [[ -e $state ]] || continue
        { printf '%s' "$count" >"$state.filter" && mv -f "$state.filter" "$state"; } 2>/dev/null || true
    done
}

progress_count() {
    [[ -n $_progress_state ]] || return 0
    printf '%s/%s %s' "$1" "$2" "$3" >"$_progress_state.new" && mv -f "$_progress_state.new" "$_progress_state"
}

step() {
    local status=0
    step_begin "$1"
    shift
    "$@" || status=$?
    step_end "$status"
}

# step_begin WHAT ... step_end [STATUS]: the same around the lines between them, for a part
# of a stage that is more than one command (errexit stays as it is; a failing command that
# ends the stage leaves the step without its closing line, and the summary names the log).
_progress_what=
step_begin() {
    [[ -z $_progress_what ]] || step_end 0
    _progress_what=$1
    _progress_step_started=$SECONDS
    if [[ $_progress_mode == verbose ]]; then
        echo "== $_progress_stage: $_progress_what"
        return 0
    fi
    _progress_state=$(mktemp)
    if [[ $_progress_mode == tty ]]; then
        _progress_draw "$_progress_what"
        # It ends with the stage, whichever way that goes.
        (while sleep 1 && kill -0 $$ 2>/dev/null; do _progress_draw "$_progress_what"; done) &
        _progress_ticker=$!
    else
        _progress_print '%s: %s\n' "$_progress_stage" "$_progress_what"
    fi
    exec {_progress_out}>&1 {_progress_err}>&2
    exec > >(_progress_filter "$_progress_state") 2>&1
    _progress_filter_pid=$!
}

step_end() {
    local status=${1:-0} verdict tenth
    verdict=$(_progress_verdict "$status" $((SECONDS - _progress_step_started)))
    if [[ $_progress_mode == verbose ]]; then
        echo "== $_progress_stage: $_progress_what: $verdict"
        _progress_what=
        return "$status"
    fi
    exec >&"$_progress_out" 2>&"$_progress_err" {_progress_out}>&- {_progress_err}>&-
    # A daemon that the step started (Xvfb, wineserver) may hold the filter's input open: its
    # later lines still reach the log, but the step does not wait for them.
    for ((tenth = 0; tenth < 20; ++tenth)); do
        kill -0 "$_progress_filter_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -n $_progress_ticker ]]; then
        kill "$_progress_ticker" 2>/dev/null || true
        wait "$_progress_ticker" 2>/dev/null || true
        _progress_ticker=
    fi
    if [[ $_progress_mode == tty ]]; then
        ((status == 0)) || _progress_print '\r\033[K%s: %s: %s\n' "$_progress_stage" "$_progress_what" "$verdict"
    else
        _progress_print '%s: %s: %s\n' "$_progress_stage" "$_progress_what" "$verdict"
    fi
    echo "== $_progress_what: $verdict"
    rm -f "$_progress_state" "$_progress_state.new" "$_progress_state.filter"
    _progress_state=
    _progress_what=
    return "$status"
}

_progress_verdict() {
    if (($1 == 0)); then echo "done in $2 s"; else echo "FAILED after $2 s (exit $1)"; fi
}

skip() {
    echo "skipped $1 ($2)"
    tally 0 0 "$1" "$2"
}

report_failure() {
    local text
    text=$(cat "${2:--}")
    # A FILE is in the log already.
    [[ -n ${2:-} ]] || printf '%s\n' "$text"
    [[ -n ${TAVR2_FAILURES:-} ]] || return 0
    printf -- '---- %s: %s\n%s\n\n' "$_progress_stage" "$1" "$text" >>"$TAVR2_FAILURES"
}
