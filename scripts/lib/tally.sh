# Sourced by the test stages: how many test cases a stage ran, passed, failed and skipped, for
# the summary that scripts/test.sh prints at the end. Outside that run (no TAVR2_TALLY) it
# counts nothing, so a stage can still be run by hand. Sourcing it also brings progress.sh.
source "$(dirname "${BASH_SOURCE[0]}")/progress.sh"

# tally PASSED FAILED [SKIPPED REASON]: adds a stage's cases to the run's count.
tally() {
    [[ -n ${TAVR2_TALLY:-} ]] || return 0
    echo "$1 $2 ${3:-0} ${4:-}" >>"$TAVR2_TALLY"
}

# count_ctest COMMAND...: runs COMMAND, a ctest call (perhaps behind env or runuser) with
# --output-on-failure, and counts its closing line ("N% tests passed, F tests failed out of
# T"), in which CTest counts a skipped test as passed: the tests listed under "The following
# tests did not run:" count as skipped, each with the message it skipped with (GoogleTest's,
# read in CTest's LastTest.log), or a short reason. The output of each test that failed in the
# end goes to the run's summary. Returns the command's status.
count_ctest() {
    local log status=0 line total failed name block kind reason skipped_in_total=0 test_dir=. previous= arg
    log=$(mktemp)
    { "$@" 2>&1 | tee "$log"; status=${PIPESTATUS[0]}; } || true
    for arg; do
        [[ $previous == --test-dir ]] && test_dir=$arg
        [[ $arg == --test-dir=* ]] && test_dir=${arg#--test-dir=}
        previous=$arg
    done
    # "  12 - Name (Skipped)" is among the closing line's passed tests, "(Disabled)" outside it.
    local -A skipped_for=()
    while IFS=$'\t' read -r kind name; do
        [[ -n $name ]] || continue
        if [[ $kind == Skipped ]]; then
            skipped_in_total=$((skipped_in_total + 1))
            reason=$(ctest_skip_message "$name" "$test_dir/Testing/Temporary/LastTest.log")
            reason=${reason:-skipped by the test}
        else
            reason=${kind,,}
        fi
        echo "skipped: $name ($reason)"
        skipped_for[$reason]=$((${skipped_for[$reason]:-0} + 1))
    done < <(awk '/^The following tests did not run:/ { on = 1; next }
                  on && !/^[[:space:]]*[0-9]+ - / { exit }
                  on { print }' "$log" | sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(([^()]*)\)[[:space:]]*$/\2\t\1/')
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [[ -n $line ]]; then
        failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
        tally "$((total - failed - skipped_in_total))" "$failed"
    fi
    for reason in "${!skipped_for[@]}"; do
        tally 0 0 "${skipped_for[$reason]}" "$reason"
    done
    # "The following tests FAILED:" lists them as "  12 - Name (Failed)"; a test started twice
    # shows its first failure.
    block=$(mktemp)
    sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]\+ - \(.*\) ([^)]*)[[:space:]]*$/\1/p' "$log" |
        while IFS= read -r name; do
            awk -v name="$name" '
                index($0, ": " name " ") && $0 ~ /Test +#[0-9]+: / && $0 !~ / Passed / { on = 1; print; next }
                on && ($0 ~ /^ *[0-9]+\/ *[0-9]+ Test +#/ || $0 ~ /^[0-9]+% tests passed/) { exit }
                on { print }' "$log" >"$block"
            report_failure "$name" "$block"
        done
    rm -f "$log" "$block"
    return "$status"
}

# ctest_skip_message NAME LASTTEST_LOG: the first line of the message that GoogleTest's
# GTEST_SKIP() gave in the test's last run ("file:line: Skipped", then the message), if any.
ctest_skip_message() {
    [[ -r $2 ]] || return 0
    # A Windows program's lines under Wine end in a carriage return.
    awk -v name="$1" '
        { sub(/\r$/, "") }
        /^[0-9]+\/[0-9]+ Test: / { t = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", t); on = (t == name); next }
        !on { next }
        /^Output:$/ { output = 1; message = ""; want = 0; next }
        /^<end of output>$/ { output = 0; next }
        output && want && /[^[:space:]]/ { if ($0 !~ /^\[  SKIPPED \]/) message = $0; want = 0; next }
        output && /: Skipped$/ { want = 1 }
        END { print message }' "$2"
}

# case_result NAME [PROBLEM...]: the verdict on one case of a stage's table of cases, "ok:
# NAME" when no problem is given, else "FAILED: NAME" with the problems and what the case
# printed (the variable output), which also go to the run's summary. Counts them in
# case_passed and case_failed, for the stage's `tally "$case_passed" "$case_failed"`.
case_passed=0
case_failed=0
case_result() {
    local name=$1
    shift
    if (($#)); then
        case_failed=$((case_failed + 1))
        echo "FAILED: $name"
        printf '  %s\n' "$@"
        sed 's/^/  | /' <<<"${output:-}"
        { printf '%s\n' "$@"; sed 's/^/| /' <<<"${output:-}"; } | report_failure "$name" >/dev/null
    else
        case_passed=$((case_passed + 1))
        echo "ok: $name"
    fi
}

# tally_checks COMMAND...: runs a check script that prints an "ok: ...", "FAILED: ..." or
# "skipped: ..." line per check, and counts them; a failed script's output goes to the run's
# summary. A script that ends with an error before it says which check failed, or ends
# without a line for any check, counts as one failure, and its output goes to the summary.
# Returns 1 when a check failed or the script ended badly.
tally_checks() {
    local log checks_status=0 failures skipped passed arg title=
    log=$(mktemp)
    { "$@" 2>&1 | tee "$log"; checks_status=${PIPESTATUS[0]}; } || true
    failures=$(grep -c '^FAILED: ' "$log" || true)
    skipped=$(grep -c '^skipped: ' "$log" || true)
    passed=$(grep -c '^ok: ' "$log" || true)
    for arg; do [[ $arg == *.sh || $arg == *.py ]] && title=$(basename "$arg"); done
    if ((failures + passed + skipped == 0)) && ((checks_status == 0)); then
        echo "($title ended without a line for any check)" | tee -a "$log"
        failures=1
    fi
    ((checks_status == 0 || failures > 0)) || failures=1
    tally "$passed" "$failures"
    ((skipped == 0)) || tally 0 0 "$skipped" "cannot run there"
    if ((failures)); then
        if ((checks_status == 124)) && [[ $1 == timeout ]]; then
            echo "($title did not end within its $2 s)" >>"$log"
        elif ((checks_status != 0)); then
            echo "($title ended with status $checks_status)" >>"$log"
        fi
        report_failure "$title" "$log"
    fi
    rm -f "$log"
    ((failures == 0))
}
