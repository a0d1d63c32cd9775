# Sourced by the test stages: how many test cases a stage ran, passed and failed, for the
# summary that scripts/test.sh prints at the end. Outside that run (no TAVR2_TALLY) it counts
# nothing, so a stage can still be run by hand.

# tally PASSED FAILED: adds a stage's cases to the run's count.
tally() {
    [[ -n ${TAVR2_TALLY:-} ]] || return 0
    echo "$1 $2" >>"$TAVR2_TALLY"
}

# count_ctest COMMAND...: runs COMMAND, a ctest call (perhaps behind env or runuser), with its
# output shown as usual, and counts its closing line ("N% tests passed, F tests failed out of
# T"); returns the command's status.
count_ctest() {
    local log status=0 line total failed
    log=$(mktemp)
    "$@" 2>&1 | tee "$log" || status=$?
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    rm -f "$log"
    if [[ -n $line ]]; then
        failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
        tally "$((total - failed))" "$failed"
    fi
    return "$status"
}
