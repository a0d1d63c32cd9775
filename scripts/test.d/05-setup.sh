#!/usr/bin/env bash
# CI stage: how scripts/setup.sh gets the missing packages installed, as root, as a user with
# sudo and as one without, and what it prints then. dpkg-query, apt-get, sudo and cmake are
# stand-ins on a PATH of their own, so nothing is installed or built and no network is needed.
# As root the other user is nobody; run as another user, the root case is left out.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/tally.sh

other_user=nobody
case_timeout=60
password=letmein

# In /tmp whatever TMPDIR says: as root the other user must be able to enter it.
work=$(mktemp -d /tmp/tavr2-setup-stage.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin" "$work/state" "$work/tmp"
cp scripts/setup.sh "$work/tree/scripts/"

# Every command of the system, but for those that the cases replace.
stand_ins=(dpkg-query apt-get sudo cmake)
ln -s -t "$work/bin" /usr/bin/* 2>/dev/null || true
ln -s -t "$work/bin" /usr/sbin/* 2>/dev/null || true
rm -f "${stand_ins[@]/#/$work/bin/}"

# Installed is every package but those in state/missing.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/bash
package=${!#}
if grep -qFx -- "$package" "$TAVR2_STATE/missing"; then
    echo "dpkg-query: no packages found matching $package" >&2
    exit 1
fi
printf 'install ok installed'
EOF

# Notes who called it for what in state/calls, with a mark for a call that could stop to ask or
# that brings in the recommended packages; talks as much as dpkg does, and fails where
# state/apt-fails says so.
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/bash
by=user
[[ $(id -u) -eq 0 ]] && by=root
[[ -n ${TAVR2_SUDO:-} ]] && by=sudo
words=() assumes_yes= no_recommends=
while (($#)); do
    case $1 in
        -o) shift ;;
        -y | --yes) assumes_yes=1 ;;
        --no-install-recommends) no_recommends=1 ;;
        -*) ;;
        *) words+=("$1") ;;
    esac
    shift
done
marks=
if [[ ${words[0]} == install ]]; then
    [[ -n $assumes_yes && ${DEBIAN_FRONTEND:-} == noninteractive ]] || marks+=" (asks)"
    [[ -n $no_recommends ]] || marks+=" (recommends)"
fi
echo "apt-get $by ${words[*]}$marks" >>"$TAVR2_STATE/calls"
for package in "${words[@]:1}"; do
    printf 'Unpacking %s (1.0) ...\nSetting up %s (1.0) ...\n' "$package" "$package"
done
if [[ ${words[0]} == install && -e $TAVR2_STATE/apt-fails ]]; then
    echo "E: Unable to locate package ${words[1]}" >&2
    exit 100
fi
EOF

# state/sudo: nopasswd lets the user in at once; password after the password typed on the
# terminal; refused asks for it and then refuses.
cat >"$work/sudo" <<EOF
#!/bin/bash
never_ask= only_check= prompt='[sudo] password: '
while [[ \$1 == -* ]]; do
    case \$1 in
        -n) never_ask=1 ;;
        -v) only_check=1 ;;
        -p) shift; prompt=\$1 ;;
    esac
    shift
done
mode=\$(cat "\$TAVR2_STATE/sudo")
if [[ \$mode != nopasswd && ! -e \$TAVR2_STATE/sudo-let-in ]]; then
    if [[ -n \$never_ask ]]; then echo "sudo: a password is required" >&2; exit 1; fi
    typed=
    { printf '%s' "\$prompt" >/dev/tty && read -r typed </dev/tty; } 2>/dev/null ||
        { echo "sudo: a terminal is required to read the password" >&2; exit 1; }
    [[ \$mode == password && \$typed == $password ]] || { echo "sudo: you may not run sudo" >&2; exit 1; }
    touch "\$TAVR2_STATE/sudo-let-in"
fi
[[ -n \$only_check ]] && exit 0
# Like sudo, it passes on none of the caller's environment but what its command line sets.
exec env -i PATH="\$PATH" TAVR2_STATE="\$TAVR2_STATE" TAVR2_SUDO=1 "\$@"
EOF

cat >"$work/bin/cmake" <<'EOF'
#!/bin/bash
if [[ $1 == --build ]]; then
    echo "cmake build" >>"$TAVR2_STATE/calls"
else
    tests=$(printf '%s\n' "$@" | grep -o '^-DTAVR2_TESTS=.*' || true)
    echo "cmake configure ${tests#-D}" >>"$TAVR2_STATE/calls"
fi
EOF
chmod 755 "$work" "$work/sudo" "$work/bin"/{dpkg-query,apt-get,cmake}

as_other=()
if [[ $(id -u) -eq 0 ]]; then
    chown "$other_user:" "$work/state" "$work/tmp"
    as_other=(setpriv --reuid="$other_user" --regid="$(id -g "$other_user")" --clear-groups)
fi
stage_user=$(id -un)

# Runs setup.sh with the arguments given, as root or as a user who is not, without a terminal
# or (tty) on one where the password is typed; leaves its status in status and what it
# printed in output.
run_setup() {
    local who=$1 terminal=$2
    shift 2
    local as=() command
    [[ $who == user ]] && as=("${as_other[@]}")
    command=(env PATH="$work/bin" TMPDIR="$work/tmp" TAVR2_STATE="$work/state" bash "$work/tree/scripts/setup.sh" "$@")
    status=0
    if [[ $terminal == tty ]]; then
        output=$(printf '%s\n' "$password" |
            timeout "$case_timeout" setsid -w "${as[@]}" env SHELL=/bin/bash script -qefc "${command[*]@Q}" /dev/null 2>&1) || status=$?
        output=${output//$'\r'/}
    else
        output=$(timeout "$case_timeout" setsid -w "${as[@]}" "${command[@]}" </dev/null 2>&1) || status=$?
    fi
}

# name | root, or a user who is not | state/sudo (absent: no sudo at all) | terminal (tty or
# none) | the packages missing | setup.sh's argument | apt-get fails (yes) | exit status |
# the calls, ';' between them | a line that the output must hold
cases=(
    "root installs them itself|root|absent|none|qt6-base-dev|||0|apt-get root update;apt-get root install qt6-base-dev;cmake configure TAVR2_TESTS=OFF;cmake build|"
    "sudo without a password installs them|user|nopasswd|none|cmake ninja-build|||0|apt-get sudo update;apt-get sudo install cmake ninja-build;cmake configure TAVR2_TESTS=OFF;cmake build|"
    "sudo with the password typed on the terminal|user|password|tty|xvfb|--tests||0|apt-get sudo update;apt-get sudo install xvfb;cmake configure TAVR2_TESTS=ON;cmake build|"
    "no sudo: the command for root, nothing done|user|absent|none|libgl-dev|||1||apt-get install --no-install-recommends libgl-dev"
    "sudo would ask, no terminal: the command for root|user|password|none|libgl-dev xvfb|--tests||1||apt-get install --no-install-recommends libgl-dev xvfb"
    "sudo refuses this user: the command for root|user|refused|tty|build-essential wine64|--tests||1||apt-get install --no-install-recommends build-essential wine64"
    "no sudo, nothing missing: the build|user|absent|none||--tests||0|cmake configure TAVR2_TESTS=ON;cmake build|"
    "a test package missing, no tests asked for: the build|user|absent|none|xvfb|||0|cmake configure TAVR2_TESTS=OFF;cmake build|"
    "apt-get fails: its error shown, no build|user|nopasswd|none|fonts-dejavu-core||yes|1|apt-get sudo update;apt-get sudo install fonts-dejavu-core|E: Unable to locate package fonts-dejavu-core"
)

passed=0
failed=0
for row in "${cases[@]}"; do
    IFS='|' read -r name who sudo terminal missing argument apt_fails want_status want_calls want_line <<<"$row"
    if [[ $who == root && $stage_user != root ]]; then
        echo "left out (needs root): $name"
        continue
    fi
    rm -f "$work/state"/*
    printf '%s\n' $missing >"$work/state/missing"
    : >"$work/state/calls"
    [[ -n $apt_fails ]] && : >"$work/state/apt-fails"
    rm -f "$work/bin/sudo"
    if [[ $sudo != absent ]]; then
        ln -s "$work/sudo" "$work/bin/sudo"
        echo "$sudo" >"$work/state/sudo"
    fi
    chmod -R a+rw "$work/state"

    run_setup "$who" "$terminal" $argument
    calls=$(paste -sd ';' "$work/state/calls")
    problems=()
    if [[ $want_status == 0 ]]; then
        ((status == 0)) || problems+=("exit status $status, not 0")
        ! grep -q '^Unpacking ' <<<"$output" || problems+=("apt-get's progress shown")
    else
        ((status != 0 && status != 124)) || problems+=("exit status $status, not an error")
    fi
    ((status != 124)) || problems+=("still running after $case_timeout s (waiting for a password?)")
    [[ $calls == "$want_calls" ]] || problems+=("calls [$calls], not [$want_calls]")
    if [[ -n $want_line ]] && ! sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$output" | grep -qFx -- "$want_line"; then
        problems+=("no line \"$want_line\"")
    fi
    if ((${#problems[@]})); then
        failed=$((failed + 1))
        echo "FAILED: $name"
        printf '  %s\n' "${problems[@]}"
        sed 's/^/  | /' <<<"$output"
    else
        passed=$((passed + 1))
        echo "ok: $name"
    fi
done
tally "$passed" "$failed"
echo "setup.sh: $passed of $((passed + failed)) cases passed"
((failed == 0))
