#!/usr/bin/env bash
# CI stage: `scripts/test.sh 50-packaging` as a user without sudo and without a terminal, in a
# copy of the sources of that user's own, as a newcomer would run it once root has installed
# the packages: every check that needs no root passes, the others are counted as skipped, as
# many of each as docs/testing.md shows, and the run ends with status 0. Made as root, the user
# is removed again; run by any other user, the whole run already is such a run.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/tally.sh

if [[ $(id -u) -ne 0 ]]; then
    skip 1 "needs root to make a user"
    exit 0
fi

user=tavr2-nr-$$
work=$(mktemp -d /tmp/tavr2-no-root.XXXXXX)
chmod 755 "$work"
cleanup() {
    userdel --remove "$user" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
useradd --create-home --shell /bin/bash "$user"

# The sources as they are in the checkout, build folders and Git's files left out.
mkdir "$work/src"
tar --exclude='./build*' --exclude=./.git --exclude=./fuzz-out -cf - . | tar -C "$work/src" -xf -
chown -R "$user:" "$work/src"

# Not "status": step keeps its own under that name, which run would set instead.
run_status=0
run() {
    (cd "$work/src" && setsid -w setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
        env -i HOME="$(getent passwd "$user" | cut -d: -f6)" USER="$user" LOGNAME="$user" LANG=C.UTF-8 CI=true \
        PATH=/usr/local/bin:/usr/bin:/bin bash scripts/test.sh 50-packaging) </dev/null >"$work/run.out" 2>&1 || run_status=$?
    cat "$work/run.out"
}
step "scripts/test.sh 50-packaging as a user without sudo" run

problems=()
((run_status == 0)) || problems+=("exit status $run_status, not 0")
grep -q '^test.sh: not root' "$work/run.out" || problems+=("no line that says why what needs root is skipped")
# The counts that docs/testing.md shows for such a run, which the packaging stage compares with
# its own lists of checks.
counts=$(sed -n 's/^50-packaging  *passed  *[0-9]* s  \([0-9]* passed, 0 failed, [0-9]* skipped (needs root)\)$/\1/p' docs/testing.md)
[[ -n $counts ]] || problems+=("docs/testing.md shows no summary line of the packaging stage run without root")
grep -qE "^50-packaging +passed +[0-9]+ s  ${counts//[()]/.}\$" "$work/run.out" ||
    problems+=("no summary line with ${counts:-the counts of docs/testing.md}")
[[ -n $counts && $(tail -n 1 "$work/run.out") == "${counts% (needs root)}" ]] ||
    problems+=("the last line is not ${counts% (needs root)}: it does not count the skipped checks as the stage did")
if ((${#problems[@]})); then
    printf 'FAILED: %s\n' "${problems[@]}"
    { printf '%s\n' "${problems[@]}"; sed 's/^/| /' "$work/run.out"; } | report_failure "the run as a user without sudo" >/dev/null
    tally 0 1
    exit 1
fi
echo "ok: the run as a user without sudo"
tally 1 0
