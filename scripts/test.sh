#!/usr/bin/env bash
# Sets everything up and runs every test: the stages in scripts/test.d/, in the order of their
# names, each to its end even when one before it failed. Ends with a line per stage and the
# count of test cases of all stages; exits non-zero when any stage failed.
# Usage: scripts/test.sh [STAGE...]   (only the stages named, e.g. 10-tests 30-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
for name in "$@"; do
    stage=scripts/test.d/$(basename "$name" .sh).sh
    [[ -f $stage ]] || { echo "test.sh: there is no stage $stage" >&2; exit 2; }
    stages+=("$stage")
done
((${#stages[@]})) || stages=(scripts/test.d/*.sh)

bash scripts/setup.sh --tests

tally_dir=$(mktemp -d)
trap 'rm -rf "$tally_dir"' EXIT
summary=()
passed=0
failed=0
stages_failed=0
for stage in "${stages[@]}"; do
    [[ -e "$stage" ]] || continue
    name=$(basename "$stage" .sh)
    echo "== $name"
    export TAVR2_TALLY=$tally_dir/$name
    : >"$TAVR2_TALLY"
    started=$SECONDS
    status=0
    bash "$stage" || status=$?
    seconds=$((SECONDS - started))
    stage_passed=0
    stage_failed=0
    while read -r p f; do
        stage_passed=$((stage_passed + p))
        stage_failed=$((stage_failed + f))
    done <"$TAVR2_TALLY"
    # A stage that fails before it counts a case (a build that breaks) still counts as one.
    if ((status != 0 && stage_failed == 0)); then stage_failed=1; fi
    passed=$((passed + stage_passed))
    failed=$((failed + stage_failed))
    if ((status == 0)); then
        verdict=passed
    else
        verdict="FAILED (exit $status)"
        stages_failed=$((stages_failed + 1))
    fi
    summary+=("$(printf '%-16s %-18s %5d s  %d passed, %d failed' "$name" "$verdict" "$seconds" "$stage_passed" "$stage_failed")")
done
unset TAVR2_TALLY

echo "== summary"
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
((stages_failed == 0))
