#!/usr/bin/env bash
# Sets everything up and runs every test: the stages in scripts/test.d/, in the order of their
# names, each to its end even when one before it failed. Quiet by default: each stage's whole
# output goes to build/logs/STAGE.log, and the run shows its progress (scripts/lib/progress.sh).
# Ends with a line per stage and the count of checks of all stages; the output of every test
# that failed is shown in full. Exits non-zero when any stage failed; skipped checks are no
# failure.
# Usage: scripts/test.sh [--verbose] [STAGE...]   (only the stages named, e.g. 10-tests 30-fuzz;
#        --verbose prints everything the stages print)
# A stage that needs root for some of its checks says so in a line "# needs root for: WHAT" of
# its opening comment; then sudo's password, if it wants one, is asked for once at the start,
# and its ticket kept alive for the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."

# sudo's ticket lasts 15 minutes by default; the Windows stage alone can take longer.
sudo_refresh_seconds=${TAVR2_SUDO_REFRESH:-60}
logs=build/logs
# What a stage that stopped before it named a failure shows of its log.
stopped_stage_lines=60

verbose=
stages=()
for name in "$@"; do
    if [[ $name == --verbose ]]; then
        verbose=1
        continue
    fi
    stage=scripts/test.d/$(basename "$name" .sh).sh
    [[ -f $stage ]] || { echo "test.sh: there is no stage $stage" >&2; exit 2; }
    stages+=("$stage")
done
((${#stages[@]})) || stages=(scripts/test.d/*.sh)

if [[ -n $verbose ]]; then
    export TAVR2_PROGRESS=verbose
elif [[ -t 1 ]]; then
    export TAVR2_PROGRESS=tty
else
    export TAVR2_PROGRESS=plain
fi
exec 3>&1
export TAVR2_PROGRESS_FD=3

scratch=$(mktemp -d)
sudo_keeper=
cleanup() {
    [[ -z $sudo_keeper ]] || kill "$sudo_keeper" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Qt's tests want a runtime folder of their own; a desktop session has one already.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    mkdir -m 700 "$scratch/runtime"
    export XDG_RUNTIME_DIR=$scratch/runtime
fi

# Root, once, at the start: sudo asks now or never.
# The line is looked for only in a stage's opening comment.
needs_root=$(for stage in "${stages[@]}"; do
    awk 'FNR > 1 && !/^#/ { exit } sub(/^# needs root for: /, "") { print; exit }' "$stage"
done | paste -sd ';' | sed 's/;/; /g')
if [[ -n $needs_root && $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "test.sh: not root and no sudo: skipping what needs root ($needs_root)"
    elif sudo -n true 2>/dev/null; then
        :
    elif { : </dev/tty; } 2>/dev/null; then
        sudo -v -p "sudo's password for %p, for what needs root ($needs_root): " ||
            echo "test.sh: sudo refused: skipping what needs root"
    else
        echo "test.sh: not root, and without a terminal sudo cannot say whether it wants a password or does not let this user in: skipping what needs root ($needs_root)"
    fi
    if sudo -n true 2>/dev/null; then
        (while sleep "$sudo_refresh_seconds"; do sudo -n -v 2>/dev/null || exit 0; done) </dev/null >/dev/null 2>&1 &
        sudo_keeper=$!
    fi
fi

mkdir -p "$logs"
status=0
if [[ -n $verbose ]]; then
    bash scripts/setup.sh --tests 2>&1 | tee "$logs/setup.log" || status=$?
else
    TAVR2_STAGE=setup TAVR2_STAGE_STARTED=$(date +%s) bash scripts/setup.sh --tests >"$logs/setup.log" 2>&1 || status=$?
    [[ $TAVR2_PROGRESS != tty ]] || printf '\r\033[K'
fi
if ((status != 0)); then
    cat "$logs/setup.log"
    echo "test.sh: the set-up failed (exit $status); its output is above and in $logs/setup.log"
    exit "$status"
fi

export TAVR2_FAILURES=$scratch/failures
: >"$TAVR2_FAILURES"
summary=()
failed_logs=()
passed=0
failed=0
skipped=0
stages_failed=0
for stage in "${stages[@]}"; do
    [[ -e "$stage" ]] || continue
    name=$(basename "$stage" .sh)
    export TAVR2_TALLY=$scratch/$name.tally TAVR2_STAGE=$name TAVR2_STAGE_STARTED=$(date +%s)
    : >"$TAVR2_TALLY"
    log=$logs/$name.log
    started=$SECONDS
    stage_status=0
    failures_before=$(wc -c <"$TAVR2_FAILURES")
    if [[ -n $verbose ]]; then
        echo "== $name"
        bash "$stage" 2>&1 | tee "$log" || stage_status=$?
    else
        bash "$stage" >"$log" 2>&1 || stage_status=$?
    fi
    seconds=$((SECONDS - started))
    stage_passed=0
    stage_failed=0
    stage_skipped=0
    reasons=()
    while read -r p f s reason; do
        stage_passed=$((stage_passed + p))
        stage_failed=$((stage_failed + f))
        stage_skipped=$((stage_skipped + ${s:-0}))
        if [[ -n $reason ]] && ! printf '%s\n' "${reasons[@]}" | grep -qxF -- "$reason"; then reasons+=("$reason"); fi
    done <"$TAVR2_TALLY"
    # A stage that fails before it counts a case (a build that breaks) still counts as one, and
    # one that stops before it names what failed shows the end of its log.
    if ((stage_status != 0 && stage_failed == 0)); then stage_failed=1; fi
    if ((stage_status != 0 && $(wc -c <"$TAVR2_FAILURES") == failures_before)); then
        { printf -- '---- %s: stopped with status %d before it named what failed; the end of %s:\n' \
            "$name" "$stage_status" "$log"
          tail -n "$stopped_stage_lines" "$log"
          echo; } >>"$TAVR2_FAILURES"
    fi
    passed=$((passed + stage_passed))
    failed=$((failed + stage_failed))
    skipped=$((skipped + stage_skipped))
    if ((stage_status == 0)); then
        verdict=passed
    else
        verdict="FAILED (exit $stage_status)"
        stages_failed=$((stages_failed + 1))
        failed_logs+=("$name: its whole output is in $log")
    fi
    why=
    ((${#reasons[@]} == 0)) || why=" ($(printf '%s\n' "${reasons[@]}" | paste -sd ';' | sed 's/;/; /g'))"
    line=$(printf '%-16s %-16s %5d s  %d passed, %d failed, %d skipped%s' "$name" "$verdict" "$seconds" \
        "$stage_passed" "$stage_failed" "$stage_skipped" "$why")
    summary+=("$line")
    [[ $TAVR2_PROGRESS != tty ]] || printf '\r\033[K%s\n' "$line"
done
unset TAVR2_TALLY

if [[ -s $TAVR2_FAILURES ]]; then
    echo "== what failed"
    cat "$TAVR2_FAILURES"
fi
echo "== summary"
printf '%s\n' "${summary[@]}"
((${#failed_logs[@]} == 0)) || printf '%s\n' "${failed_logs[@]}"
echo "$passed passed, $failed failed, $skipped skipped"
((stages_failed == 0))
